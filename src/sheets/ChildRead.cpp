/*
 * Runs a workbook reader in a forked child and passes the result back through a pipe. The child
 * caps its address space, runs read on a fresh Workbook, turns the cells into a tagged byte
 * stream, writes it and exits with _exit. The parent reads the pipe within the byte and time
 * limits, kills the child if a limit is hit, reaps it, and only then decodes the stream. wb is
 * replaced only when the stream ends with 'Z', nothing follows it and the child exited with status
 * 0; every other outcome throws.
 */
#include "sheets/ChildRead.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace dersova {

namespace {

// What the child sends: 'C' row column length text for every cell, 'B' rows beyond
// the range, or 'E' length message for a refusal; then 'Z'. Numbers are 4 bytes, as
// the machine writes them (both ends are the same program).
void PutNumber(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

// A length prefix, then the raw bytes: "ab" becomes the 4-byte number 2 followed by 'a' and 'b'.
void PutText(std::string& out, const std::string& s) {
  PutNumber(out, static_cast<uint32_t>(s.size()));
  out += s;
}

// A cursor over the received bytes. Each reader returns false and leaves the cursor where it is
// when too few bytes remain, so a cut-off stream stops decoding instead of reading past its end.
// It holds a reference, so the string must outlive it.
class Reply {
 public:
  explicit Reply(const std::string& bytes) : s_(bytes) {}
  bool Done() const { return pos_ >= s_.size(); }
  bool Tag(char& c) {
    if (pos_ >= s_.size()) return false;
    c = s_[pos_++];
    return true;
  }
  bool Number(uint32_t& v) {
    // s_.size() - pos_ cannot wrap, because pos_ only moves by amounts that were checked and so
    // never passes the size.
    if (s_.size() - pos_ < sizeof v) return false;
    std::memcpy(&v, s_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return true;
  }
  bool Text(std::string& t) {
    uint32_t n = 0;
    // The declared length is checked against what is left: a length of 10 with 6 bytes remaining
    // fails.
    if (!Number(n) || s_.size() - pos_ < n) return false;
    t.assign(s_, pos_, n);
    pos_ += n;
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

// Writes in a loop, because a pipe write may take only part of the data; an interrupted write is
// retried, and an error or a zero-byte write gives false.
bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Detects AddressSanitizer when compiling, through the GCC macro or clang's __has_feature.
bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

[[noreturn]] void RunChild(int fd, WorkbookRange range, const std::function<void(Workbook&)>& read,
                           long long maxMemory) {
  // The limit is on top of what the child already maps as a copy of the program (a
  // window maps far more than a command). A sanitizer reserves terabytes of address
  // space up front: no limit there.
  unsigned long long pages = 0;
  // The first field of statm is the process's total size in pages. For example, 50000 pages of
  // 4096 bytes give a cap of about 205 MB plus maxMemory. If the file cannot be read, pages stays
  // 0 and no limit is set.
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (!UnderSanitizer() && pages > 0) {
    const rlim_t cap = static_cast<rlim_t>(pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + maxMemory);
    const rlimit lim{cap, cap};
    ::setrlimit(RLIMIT_AS, &lim);
  }
  std::string out;
  try {
    Workbook wb(range);
    read(wb);
    for (const auto& [at, text] : wb.Cells()) {
      out += 'C';
      PutNumber(out, static_cast<uint32_t>(at.first));
      PutNumber(out, static_cast<uint32_t>(at.second));
      PutText(out, text);
    }
    out += 'B';
    PutNumber(out, static_cast<uint32_t>(wb.RowsBeyond()));
  } catch (const std::bad_alloc&) {
    // The output is reset to "E", which drops any cells already encoded, so a refusal never
    // arrives mixed with part of a result.
    out = "E";
    PutText(out, "dosya okunurken bellek yetmedi");
  } catch (const std::exception& e) {
    out = "E";
    PutText(out, e.what());
  }
  out += 'Z';
  // _exit ends the forked copy without running atexit handlers or flushing stdio buffers copied
  // from the parent; status 3 means the write to the pipe failed.
  _exit(WriteAll(fd, out) ? 0 : 3);
}

}  // namespace

void ReadInChild(const fs::path& path, Workbook& wb, const std::function<void(Workbook&)>& read,
                 const ChildLimits& limits) {
  int fds[2];
  if (::pipe(fds) != 0) throw UnreadableWorkbook(path, std::string("okuma başlatılamadı: ") + std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    // errno is saved first because close may change it.
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw UnreadableWorkbook(path, std::string("okuma başlatılamadı: ") + std::strerror(err));
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], wb.Range(), read, limits.maxMemory);
  }
  ::close(fds[1]);

  // Read what the child sends, within the byte and time limits.
  std::string bytes;
  // A non-empty overrun is both the message and the sign that a limit was hit.
  std::string overrun;
  const auto deadline = std::chrono::steady_clock::now() + limits.maxTime;
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      overrun = "okuma " + std::to_string(limits.maxTime.count() / 1000) + " saniyede bitmedi; dosya bozuk olabilir";
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Each wait is at most one second, so the deadline is checked again at least once a second.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    // A timed-out poll loops back to the deadline check.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read of zero bytes is end of file: the child's write end closed when it exited.
    if (n <= 0) break;  // the child is done or gone
    bytes.append(buf, static_cast<size_t>(n));
    // The limit is checked after appending, so the data can run up to one buffer (64 KiB) past
    // maxBytes before reading stops.
    if (static_cast<long long>(bytes.size()) > limits.maxBytes) {
      overrun = "dosyadaki hücreler çok büyük (en fazla " + std::to_string(limits.maxBytes >> 20) + " MB)";
      break;
    }
  }
  ::close(fds[0]);
  // The child is killed only when a limit was hit, since it may be hung or blocked writing into a
  // full pipe; waitpid then reaps it in every case.
  if (!overrun.empty()) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!overrun.empty()) throw UnreadableWorkbook(path, overrun);
  if (WIFSIGNALED(status))
    throw UnreadableWorkbook(path, "dosya bozuk; okuyucu dosyayı okurken çöktü (sinyal " +
                                       std::to_string(WTERMSIG(status)) +
                                       "). Dosyayı Excel ya da LibreOffice ile açıp yeniden kaydederek deneyin.");

  // Decoding goes into a separate Workbook, so wb stays untouched when the stream turns out to be
  // bad.
  Workbook got(wb.Range());
  Reply reply(bytes);
  char tag = 0;
  bool finished = false;
  std::string refusal;
  bool refused = false;
  // Decoding stops at 'Z', at an unknown tag, or at a field that is cut short.
  while (!finished && reply.Tag(tag)) {
    uint32_t row = 0, col = 0;
    std::string text;
    if (tag == 'C' && reply.Number(row) && reply.Number(col) && reply.Text(text)) {
      got.SetCell(static_cast<int>(row), static_cast<int>(col), std::move(text));
    } else if (tag == 'B' && reply.Number(row)) {
      got.AddRowsBeyond(static_cast<int>(row));
    } else if (tag == 'E' && reply.Text(refusal)) {
      refused = true;
    } else if (tag == 'Z') {
      finished = true;
    } else {
      break;
    }
  }
  // A refusal counts only when the stream is complete. It keeps the child's own message and does
  // not get the unreadable-file wording.
  if (refused && finished) throw WorkbookError(refusal);
  // Bytes after 'Z' and a non-zero exit are rejected too; a child that failed to write its whole
  // reply exits with 3 and ends here.
  if (!finished || !reply.Done() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw UnreadableWorkbook(path, "okuyucu yarıda kaldı; dosya bozuk olabilir");
  wb = std::move(got);
}

}  // namespace dersova
