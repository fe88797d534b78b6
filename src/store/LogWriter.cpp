#include "store/LogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "store/FileIo.h"


namespace dersova {

namespace {

// Local time of a moment; the broken-down time of the last second is kept per thread,
// as the time-zone lookup costs more than the rest of a log line.
std::tm LocalTm(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  thread_local std::time_t cachedSecond = -1;
  thread_local std::tm cached{};
  if (t != cachedSecond) {
    localtime_r(&t, &cached);
    cachedSecond = t;
  }
  return cached;
}

std::string DateTimeText(std::chrono::system_clock::time_point when) {
  const std::tm tm = LocalTm(when);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Appends one line to an error file; a failure here has nowhere left to go.
void AppendErrorLine(const fs::path& errorFile, std::string_view source, const std::string& fileName,
                     const std::string& error) {
  std::string line = "DateTime:" + DateTimeText(std::chrono::system_clock::now()) + "; Source:" +
                     std::string(source) + "; FileName:" + fileName + "; Error:" + error + ";\r\n";
  const int fd = OpenPrivateFile(errorFile, O_WRONLY | O_APPEND);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void AppendErrorCode(const fs::path& errorFile, std::string_view source, const std::string& fileName, int code) {
  AppendErrorLine(errorFile, source, fileName, std::to_string(code));
}

struct LogRecord {
  std::string LogFileType;  // the log's name: key of the writer
  fs::path LogFileName;
  std::string LogLine;  // UTF-16LE bytes, line end included
};

enum class MsgKind { Write, Stop, Flush };

struct Message {
  MsgKind kind = MsgKind::Write;
  std::unique_ptr<LogRecord> record;
  std::shared_ptr<std::promise<void>> done;  // Flush: set when everything before it is written
};

// Posting takes the lock only to append, and wakes the consumer only when it sleeps.
// The consumer takes everything queued at once.
class MessageQueue {
 public:
  bool Post(Message&& m) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || queue_.size() >= kCapacity) return false;
      queue_.push_back(std::move(m));
      wake = sleeping_;
      sleeping_ = false;
    }
    if (wake) cv_.notify_one();
    return true;
  }
  void WaitAll(std::deque<Message>& out) {
    std::unique_lock lock(mutex_);
    while (queue_.empty()) {
      sleeping_ = true;
      cv_.wait(lock);
    }
    sleeping_ = false;
    out.swap(queue_);
  }
  // Entries still queued are dropped; a Flush among them is released (its promise breaks).
  void Close() {
    std::deque<Message> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(queue_);
    }
  }

 private:
  static constexpr size_t kCapacity = 1'000'000;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Message> queue_;
  bool sleeping_ = false;
  bool closed_ = false;
};

class Writer {
 public:
  Writer(fs::path file, std::uint64_t maxBytes)
      : file_(std::move(file)), errorFile_(file_.parent_path() / "ErrorLogWriter.txt"), maxBytes_(maxBytes) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Writer() {
    Message stop;
    stop.kind = MsgKind::Stop;
    // A stop must get through even when the queue is full of entries.
    while (!queue_.Post(std::move(stop))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    thread_.join();
  }
  bool Post(Message&& m) { return queue_.Post(std::move(m)); }

 private:
  void Open() {
    fd_ = OpenPrivateFile(file_, O_WRONLY | O_APPEND);
    if (fd_ < 0) {
      AppendErrorCode(errorFile_, "CreateLogFileHandle", file_.string(), errno);
      return;
    }
    struct stat st {};
    size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }

  // Lines that arrived together go out in one write; the size decides the rollover
  // line by line, so a full file ends exactly after the line that filled it.
  void Append(const LogRecord& r) {
    if (fd_ < 0 && pending_.empty()) Open();  // the folder may have appeared since
    pending_ += r.LogLine;
    size_ += r.LogLine.size();
    if (size_ >= maxBytes_) {
      WritePending();
      Rollover();
    }
  }

  void WritePending() {
    const char* p = pending_.data();
    size_t left = pending_.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        AppendErrorCode(errorFile_, "FileWrite", file_.string(), errno);
        break;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    pending_.clear();
  }

  void Rollover() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const std::string name = file_.filename().string();
    const std::string stamped = RolloverName(name, std::chrono::system_clock::now());
    fs::path aside = file_.parent_path() / stamped;
    std::error_code ec;
    // Two rollovers within one second must not overwrite the first full file.
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n)
      aside = file_.parent_path() / (stamped.substr(0, 14) + std::to_string(n) + "_" + name);
    fs::rename(file_, aside, ec);  // a failed rename keeps appending to the same file
    Open();
  }

  void Run() {
    Open();
    std::deque<Message> batch;
    bool stop = false;
    while (!stop) {
      queue_.WaitAll(batch);
      for (Message& m : batch) {
        if (stop) break;
        try {
          if (m.kind == MsgKind::Stop) {
            stop = true;
          } else if (m.kind == MsgKind::Flush) {
            WritePending();
            if (m.done) m.done->set_value();
          } else if (m.record) {
            Append(*m.record);
          }
        } catch (const std::exception& e) {
          AppendErrorLine(errorFile_, "DoWork", file_.string(), e.what());
        }
      }
      try {
        WritePending();
      } catch (const std::exception& e) {
        AppendErrorLine(errorFile_, "DoWork", file_.string(), e.what());
      }
      batch.clear();
    }
    queue_.Close();
    if (fd_ >= 0) ::close(fd_);
  }

  fs::path file_;
  fs::path errorFile_;
  std::uint64_t maxBytes_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string pending_;
  MessageQueue queue_;
  std::thread thread_;
};

}  // namespace

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  out.resize(utf8.size() * 2);  // never more code units than bytes
  char* o = out.data();
  auto put = [&](std::uint32_t u) {
    *o++ = static_cast<char>(u & 0xFF);
    *o++ = static_cast<char>(u >> 8);
  };
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    std::uint32_t c = *p;
    if (c < 0x80) {  // most of a log line
      put(c);
      ++p;
      continue;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || end - p <= extra) {  // stray or cut sequence
      put(0xFFFD);
      ++p;
      continue;
    }
    c &= 0x3F >> extra;
    bool ok = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    if (!ok || c > 0x10FFFF) {
      put(0xFFFD);
      ++p;
      continue;
    }
    p += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::uint32_t CurrentThreadId() {
#if defined(__linux__)
  thread_local const auto id = static_cast<std::uint32_t>(::syscall(SYS_gettid));  // one system call per thread
  return id;
#else
  return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
#endif
}

std::string FormatLogLine(std::string_view name, std::string_view version, std::uint32_t threadId,
                          std::chrono::system_clock::time_point when, std::string_view source,
                          std::string_view text) {
  const std::tm tm = LocalTm(when);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char head[64];
  std::snprintf(head, sizeof head, "%.8X;%02d.%02d.%04d %02d:%02d:%02d.%03d;", threadId, tm.tm_mday,
                tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  std::string line;
  line.reserve(name.size() + version.size() + source.size() + text.size() + 48);
  line.append(name).append(" V").append(version).append(";").append(head).append(source).append(";");
  for (char c : text) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  line.append(";\r\n");
  return line;
}

std::string RolloverName(std::string_view fileName, std::chrono::system_clock::time_point when) {
  const std::tm tm = LocalTm(when);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d_%02d%02d%02d_", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf + std::string(fileName);
}

struct TMyLogManager::Impl {
  LogOptions options;
  MessageQueue queue;
  std::thread sender;
  std::mutex stopMutex;
  bool stopped = false;

  explicit Impl(LogOptions o) : options(std::move(o)) {
    sender = std::thread([this] { SenderLoop(); });
  }

  void SenderLoop() {
    // Writers in the order they were made; the program uses a single log name.
    std::vector<std::pair<std::string, std::unique_ptr<Writer>>> writers;
    auto find = [&](const std::string& key) -> Writer* {
      for (auto& [k, w] : writers)
        if (k == key) return w.get();
      return nullptr;
    };
    std::deque<Message> batch;
    bool stop = false;
    while (!stop) {
      queue.WaitAll(batch);
      for (Message& m : batch) {
        if (stop) break;
        try {
          if (m.kind == MsgKind::Stop) {
            stop = true;
            continue;
          }
          if (m.kind == MsgKind::Flush) {
            // Each writer confirms that what it got before this point is written.
            for (auto& [k, w] : writers) {
              Message f;
              f.kind = MsgKind::Flush;
              f.done = std::make_shared<std::promise<void>>();
              auto fut = f.done->get_future();
              if (w->Post(std::move(f))) fut.wait();
            }
            if (m.done) m.done->set_value();
            continue;
          }
          if (!m.record) continue;
          Writer* w = find(m.record->LogFileType);
          if (!w) {
            writers.emplace_back(m.record->LogFileType,
                                 std::make_unique<Writer>(m.record->LogFileName, options.MaxBytes));
            w = writers.back().second.get();
          }
          w->Post(std::move(m));  // a failed post drops the entry
        } catch (const std::exception& e) {
          AppendErrorLine(options.SenderErrorFolder / "LogSenderError.txt", "DoWork", options.Name, e.what());
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
      batch.clear();
    }
    queue.Close();
    writers.clear();  // each writer drains its queue and closes its file
  }
};

TMyLogManager::TMyLogManager(LogOptions options) : options_(std::move(options)) {
  if (options_.SenderErrorFolder.empty()) options_.SenderErrorFolder = options_.Folder;
  logFile_ = options_.Folder / (options_.Name + ".txt");
  impl_ = std::make_unique<Impl>(options_);
}

TMyLogManager::~TMyLogManager() { Stop(); }

void TMyLogManager::WriteLog(std::string_view source, std::string_view operation,
                             std::string_view text) noexcept {
  try {
    std::string src;
    src.reserve(source.size() + operation.size() + 1);
    src.append(source).append(".").append(operation);
    WriteToLogFile(src, text);
  } catch (...) {
  }
}

void TMyLogManager::WriteToLogFile(std::string_view source, std::string_view text) noexcept {
  std::string line;
  try {
    line = FormatLogLine(options_.Name, options_.Version, CurrentThreadId(), std::chrono::system_clock::now(),
                         source, text);
    auto r = std::make_unique<LogRecord>();
    r->LogFileType = options_.Name;
    r->LogFileName = LogFile();
    r->LogLine = Utf8ToUtf16Le(line);
    Message m;
    m.record = std::move(r);
    impl_->queue.Post(std::move(m));  // a full or closed queue loses the entry
  } catch (...) {
    // Only the last such line is kept.
    try {
      const fs::path err = options_.Folder / (options_.Name + ".LoggerErr");
      const int fd = OpenPrivateFile(err, O_WRONLY | O_TRUNC);
      if (fd >= 0) {
        [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
        ::close(fd);
      }
    } catch (...) {
    }
  }
}

void TMyLogManager::Flush() {
  Message m;
  m.kind = MsgKind::Flush;
  m.done = std::make_shared<std::promise<void>>();
  auto fut = m.done->get_future();
  if (impl_->queue.Post(std::move(m))) fut.wait();
}

void TMyLogManager::Stop() {
  std::lock_guard lock(impl_->stopMutex);
  if (impl_->stopped) return;
  impl_->stopped = true;
  Message stop;
  stop.kind = MsgKind::Stop;
  while (!impl_->queue.Post(std::move(stop))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  impl_->sender.join();
}

// ---- the program-wide log ----

namespace {

std::mutex gLogMutex;
std::shared_ptr<TMyLogManager> gLog;

std::shared_ptr<TMyLogManager> CurrentLog() {
  std::lock_guard lock(gLogMutex);
  return gLog;
}

std::string ProgramName() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("Dersova") : exe.stem().string();
}

void WriteMarkerLines(TMyLogManager& log, const char* source, const char* operation, const char* text) {
  for (int i = 0; i < 4; ++i) log.WriteLog(source, operation, text);
}

}  // namespace

void LogStart(std::string name, std::string version, fs::path folder, fs::path senderErrorFolder) {
  std::shared_ptr<TMyLogManager> log;
  {
    std::lock_guard lock(gLogMutex);
    if (gLog) return;
    if (name.empty()) name = ProgramName();
    if (name.size() > 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
    LogOptions o;
    o.Name = std::move(name);
    o.Version = std::move(version);
    o.Folder = std::move(folder);
    o.SenderErrorFolder = std::move(senderErrorFolder);
    gLog = std::make_shared<TMyLogManager>(std::move(o));
    log = gLog;
  }
  WriteMarkerLines(*log, "++++++++++++++++++++", "+++++++Start++++++++", "++++++++++++++++++++");
}

void WriteLog(std::string_view source, std::string_view operation, std::string_view text) noexcept {
  try {
    if (auto log = CurrentLog()) log->WriteLog(source, operation, text);
  } catch (...) {
  }
}

void LogFlush() {
  if (auto log = CurrentLog()) log->Flush();
}

void LogStop() {
  std::shared_ptr<TMyLogManager> log;
  {
    std::lock_guard lock(gLogMutex);
    log = std::move(gLog);
    gLog.reset();
  }
  if (!log) return;
  WriteMarkerLines(*log, "--------------------", "-------Stop---------", "--------------------");
  log->Stop();  // writes everything still queued, then ends the threads
}

fs::path LogFilePath() {
  auto log = CurrentLog();
  return log ? log->LogFile() : fs::path();
}

namespace {

// access() grants root every folder; a folder made read-only (chmod a-w) stays
// read-only for the log even when root runs the program.
bool WritableFolder(const fs::path& folder) {
  if (::access(folder.c_str(), W_OK) != 0) return false;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  return ::geteuid() != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

fs::path ChooseLogFolder(const fs::path& programFolder, const fs::path& fallback) {
  // An installed program lives in a bin/ folder (/usr/bin, /usr/local/bin, PREFIX/bin)
  // shared with the system's other programs: never write there, whoever runs it.
  const fs::path folder = programFolder.has_filename() ? programFolder : programFolder.parent_path();
  if (!folder.empty() && folder.filename() != "bin" && WritableFolder(folder)) return programFolder;
  std::error_code ec;
  CreateFolders(fallback, ec);
  return fallback;
}

}  // namespace dersova
