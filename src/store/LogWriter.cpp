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

#include "store/Cp1254.h"

namespace dersova {

namespace {

std::tm LocalTm(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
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
  const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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

// Posting takes the lock only to append; it never waits for the consumer.
class MessageQueue {
 public:
  bool Post(Message&& m) {
    {
      std::lock_guard lock(mutex_);
      if (closed_ || queue_.size() >= kCapacity) return false;
      queue_.push_back(std::move(m));
    }
    cv_.notify_one();
    return true;
  }
  Message Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return !queue_.empty(); });
    Message m = std::move(queue_.front());
    queue_.pop_front();
    return m;
  }
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }

 private:
  static constexpr size_t kCapacity = 1'000'000;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Message> queue_;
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
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) AppendErrorCode(errorFile_, "CreateLogFileHandle", file_.string(), errno);
  }

  void Write(const LogRecord& r) {
    if (fd_ < 0) Open();  // the folder may have appeared since
    const char* p = r.LogLine.data();
    size_t left = r.LogLine.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        AppendErrorCode(errorFile_, "FileWrite", file_.string(), errno);
        return;
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= maxBytes_) Rollover();
  }

  void Rollover() {
    ::close(fd_);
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
    for (;;) {
      Message m = queue_.Wait();
      try {
        if (m.kind == MsgKind::Stop) break;
        if (m.kind == MsgKind::Flush) {
          if (m.done) m.done->set_value();
          continue;
        }
        if (m.record) Write(*m.record);
      } catch (const std::exception& e) {
        AppendErrorLine(errorFile_, "DoWork", file_.string(), e.what());
      }
    }
    queue_.Close();
    if (fd_ >= 0) ::close(fd_);
  }

  fs::path file_;
  fs::path errorFile_;
  std::uint64_t maxBytes_;
  int fd_ = -1;
  MessageQueue queue_;
  std::thread thread_;
};

}  // namespace

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto put = [&](char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  for (char32_t c : Utf8ToU32(utf8)) {
    if (c >= 0x10000) {
      c -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (c >> 10)));
      put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      put(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::uint32_t CurrentThreadId() {
#if defined(__linux__)
  return static_cast<std::uint32_t>(::syscall(SYS_gettid));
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
    for (;;) {
      Message m = queue.Wait();
      try {
        if (m.kind == MsgKind::Stop) break;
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
    queue.Close();
    writers.clear();  // each writer drains its queue and closes its file
  }
};

TMyLogManager::TMyLogManager(LogOptions options) : options_(std::move(options)) {
  if (options_.SenderErrorFolder.empty()) options_.SenderErrorFolder = options_.Folder;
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
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

fs::path ChooseLogFolder(const fs::path& programFolder, const fs::path& fallback) {
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
  std::error_code ec;
  fs::create_directories(fallback, ec);
  return fallback;
}

}  // namespace dersova
