/*
 * Writes files atomically, reads and maps record files, and keeps the files and folders it creates
 * private to the user or to a deliberately shared group. A write goes to a named or unnamed
 * temporary file, which is synced, optionally checked and only then renamed or linked over the
 * target. Readers therefore see either the old file or the whole new one. Record files are read
 * with plain reads, or mapped private and writable so that edits never reach the file.
 * GuardMappedPages should run before mapping, so that a vanished page becomes zeros counted by
 * MappedPagesLost. WrittenPages and ReleaseCleanPages tell edited pages from untouched ones.
 */
#include "store/FileIo.h"
#include "store/Text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <new>
#include <random>

namespace dersova {

// The message names the step, the path and the system's text, and it carries the path and errno
// along for SaveFailureText.
IoError MakeIoError(const std::string& what, const std::string& path, int err) {
  return IoError(what + ": " + path + " (" + std::strerror(err) + ")", path, err);
}

std::string TurkishReason(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "yazma izni yok";
    case ENOENT: return "klasör yok";
    case ENOSPC:
    case EDQUOT: return "diskte yer kalmadı";
    case EROFS: return "disk salt okunur";
    case EISDIR: return "bu adla bir klasör var";
    case ENAMETOOLONG: return "dosya adı çok uzun";
    case EIO: return "disk okunamıyor ya da yazılamıyor";
    default: return std::strerror(err);
  }
}

std::string SaveFailureText(const std::exception& ex) {
  const auto* io = dynamic_cast<const IoError*>(&ex);
  // Anything that is not an IoError, or lacks a path or error number, gets the general text.
  // Otherwise only the file's name is shown: an ENOSPC on some folder's ders.dat yields
  // "ders.dat", "diskte yer kalmadı" and the advice to free space.
  if (!io || io->Path().empty() || io->SystemError() == 0)
    return "Veriler kaydedilemedi; ayrıntı program günlüğündedir (dersova.txt), diski denetleyip yeniden deneyiniz.";
  const int err = io->SystemError();
  const char* todo = err == ENOSPC || err == EDQUOT ? "diskte yer açıp yeniden deneyiniz"
                     : err == EACCES || err == EPERM || err == EROFS
                         ? "veri klasörünün yazılabilir olduğunu denetleyip yeniden deneyiniz"
                         : "diski ve veri klasörünü denetleyip yeniden deneyiniz";
  return "\"" + fs::path(io->Path()).filename().string() + "\" kaydedilemedi (" + TurkishReason(err) + "); " + todo + ".";
}

namespace {

// Owns one descriptor and closes it at scope exit. release hands the descriptor over, so a caller
// can check close() itself or return the descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const void* data, size_t size, const std::string& path) {
  const char* p = static_cast<const char*>(data);
  // write may take fewer bytes than asked, so the loop continues from where it stopped and retries
  // after a signal interruption. The error names the target path, not the temporary one.
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MakeIoError("Dosyaya yazılamadı", path, errno);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// The process ID, a per-process counter and 16 random bits form names such as
// "x.dat.tmp1234_0_517". Names differ between concurrent writes, and IsLeftoverName recognises the
// shape; the PID lets a later run tell whether the writer is gone.
std::string NameWithMark(const fs::path& path, const char* mark) {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  return path.string() + mark + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string(rd() & 0xFFFF);
}

void SyncFolderOf(const fs::path& path) { SyncFolder(path.parent_path()); }

// A function-local static, so the hook exists before its first use.
WriteFaultHook& FaultHook() {
  static WriteFaultHook hook;
  return hook;
}

}  // namespace

std::string TempNameFor(const fs::path& path) { return NameWithMark(path, ".tmp"); }
std::string KeptNameFor(const fs::path& path) { return NameWithMark(path, ".old"); }

bool IsLeftoverName(const std::string& name, long* pid) {
  // <name>.tmp<digits>_<digits>_<digits> or .old...
  size_t dot = name.rfind('.');
  // The last dot starts the mark, so the target's own extension stays in front of it. A name with
  // no dot, or with only a leading one, is not a leftover.
  if (dot == std::string::npos || dot == 0) return false;
  const std::string tail = name.substr(dot + 1);
  // Eight characters is the shortest valid tail: "tmp" plus three one-digit numbers and two
  // underscores.
  if (tail.size() < 8 || (tail.compare(0, 3, "tmp") != 0 && tail.compare(0, 3, "old") != 0)) return false;
  long numbers[3] = {0, 0, 0};
  int field = 0;
  bool digit = false;
  for (size_t i = 3; i < tail.size(); ++i) {
    const char c = tail[i];
    if (c >= '0' && c <= '9') {
      // Each number is capped before it grows by another digit, so it never overflows long.
      if (numbers[field] > 100000000) return false;
      numbers[field] = numbers[field] * 10 + (c - '0');
      digit = true;
    } else if (c == '_' && digit && field < 2) {
      ++field;
      digit = false;
    } else {
      return false;
    }
  }
  // Requires exactly three non-empty numbers: "tmp42_7_9" passes and reports PID 42, while
  // "tmp42_7" and "tmp42__9" do not.
  if (field != 2 || !digit) return false;
  if (pid) *pid = numbers[0];
  return true;
}

void SyncFolder(const fs::path& folder) {
  // An empty parent means the current folder.
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // makes renames durable; failure here is not worth losing the save
    ::close(fd);
  }
}

void SetWriteFaultHook(WriteFaultHook hook) { FaultHook() = std::move(hook); }

void WriteFaultPoint(std::string_view step, const fs::path& path) {
  if (FaultHook()) FaultHook()(step, path);
}

void WriteFileAtomic(const fs::path& path, const std::function<void(const BlockSink&)>& produce) {
  WriteFileAtomic(path, produce, {});
}

void WriteFileAtomic(const fs::path& path, const std::function<void(const BlockSink&)>& produce,
                     const std::function<void(const fs::path& written)>& check) {
  const std::string tmp = TempNameFor(path);
  // O_EXCL refuses an existing file of that name instead of writing into it.
  Fd fd(OpenPrivateFile(tmp, O_WRONLY | O_EXCL));
  if (fd.get() < 0) throw MakeIoError("Dosya oluşturulamadı", path.string(), errno);
  try {
    produce([&](const void* data, size_t size) {
      WriteAll(fd.get(), data, size, path.string());
      WriteFaultPoint("write", path);
    });
    // The data reaches the disk before the rename, so a crash cannot leave the target name on
    // unwritten data. A failing close is reported as well.
    if (::fsync(fd.get()) != 0) throw MakeIoError("Dosya diske yazılamadı", path.string(), errno);
    WriteFaultPoint("flush", path);
    if (::close(fd.release()) != 0) throw MakeIoError("Dosya kapatılamadı", path.string(), errno);
    // check sees the finished temporary; if it throws, the catch removes the temporary and the
    // target stays as it was.
    if (check) check(tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0)
      throw MakeIoError("Dosya yerine konamadı", path.string(), errno);
    WriteFaultPoint("rename", path);
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  // The folder is synced only after a successful rename, so that the new name itself survives a
  // crash.
  SyncFolderOf(path);
}

namespace {

// The named temporaries of gone processes beside path whose target has path's extension:
// what a killed write of such a file left. Other files of the folder are not the program's.
void RemoveGoneTemporariesBeside(const fs::path& path) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string ext = LowerAscii(path.extension().string());
  std::error_code ec;
  // Errors end the scan quietly and a failed removal is ignored; the write goes ahead either way.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long pid = 0;
    const size_t mark = name.rfind('.');
    // Only .tmp leftovers of other processes are considered; .old ones are never removed. A file
    // is removed only when kill(pid, 0) reports ESRCH, so a live process, or one this process may
    // not signal (EPERM), keeps its file. The part before the mark must also end in path's
    // extension, compared in lower case.
    if (!IsLeftoverName(name, &pid) || name.compare(mark, 4, ".tmp") != 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still writing
    if (LowerAscii(fs::path(name.substr(0, mark)).extension().string()) != ext) continue;
    std::error_code fec;
    if (fs::is_regular_file(it->symlink_status(fec))) fs::remove(it->path(), fec);
  }
}

}  // namespace

void WriteFileAtomicUnnamed(const fs::path& path, const std::function<void(const BlockSink&)>& produce,
                            const std::function<void(const fs::path& written)>& check) {
  RemoveGoneTemporariesBeside(path);
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // O_TMPFILE creates a file with no name in the folder. If nothing links it, the file vanishes
  // when the descriptor closes, so a throw below leaves nothing behind.
  Fd fd(::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  // The unnamed file is read back and linked through /proc; without either, a named one.
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  // fd.get() is tested first, so the /proc path is only checked for a real descriptor; failing
  // either test falls back to a named temporary.
  if (fd.get() < 0 || ::access(self.c_str(), F_OK) != 0) return WriteFileAtomic(path, produce, check);
  // The unnamed file was created 0600, but here it gets the folder's group and mode as a named
  // file would.
  MakeOpenedFilePrivate(fd.get(), dir);
  produce([&](const void* data, size_t size) {
    WriteAll(fd.get(), data, size, path.string());
    WriteFaultPoint("write", path);
  });
  if (::fsync(fd.get()) != 0) throw MakeIoError("Dosya diske yazılamadı", path.string(), errno);
  WriteFaultPoint("flush", path);
  if (check) check(self);
  // A new name takes the file at once; an existing file stays until the new one replaces
  // it by a rename (a link cannot replace).
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno != EEXIST) throw MakeIoError("Dosya yerine konamadı", path.string(), errno);
    // When the target exists, the file first gets a temporary name, and the rename then replaces
    // the target in one step. A failed rename removes that temporary name again.
    const std::string tmp = TempNameFor(path);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) != 0)
      throw MakeIoError("Dosya yerine konamadı", path.string(), errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
      const int err = errno;
      ::unlink(tmp.c_str());
      throw MakeIoError("Dosya yerine konamadı", path.string(), err);
    }
  }
  WriteFaultPoint("rename", path);
  SyncFolderOf(path);
}

void WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  WriteFileAtomic(path, [&](const BlockSink& sink) {
    // Empty bytes call no sink but still create or replace the file as an empty one.
    if (!bytes.empty()) sink(bytes.data(), bytes.size());
  });
}

int OpenRegularForReading(const fs::path& path) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // Returns -1 with open's errno for a missing or unopenable file, and callers read errno right
  // after.
  if (fd < 0) return -1;
  struct stat st {};
  // A folder, device or pipe at the path throws instead of returning -1, so callers that treat -1
  // as a missing file cannot mistake it for one. A regular file is then switched back to blocking
  // reads.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw IoError("Dosya okunamadı: " + path.string() +
                  " (düzenli bir dosya değil: veri dosyasının yerinde bir klasör, aygıt ya da boru var)");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string ReadWholeFile(const fs::path& path) {
  Fd fd(OpenRegularForReading(path));
  // Unlike the record readers, this one throws on a missing file.
  if (fd.get() < 0) throw MakeIoError("Dosya açılamadı", path.string(), errno);
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MakeIoError("Dosya okunamadı", path.string(), errno);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool ReadRecords(const fs::path& path, size_t recordSize, const std::function<void*()>& alloc,
                 const std::function<void()>& take) {
  Fd fd(OpenRegularForReading(path));
  if (fd.get() < 0) {
    // A missing file, or a path that runs through something that is not a folder, means no records
    // rather than an error.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw MakeIoError("Dosya açılamadı", path.string(), errno);
  }
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  for (;;) {
    // alloc supplies the buffer for the next record and take accepts it, so alloc runs once more
    // than take. For a 250-byte file of 100-byte records, alloc runs three times and take twice,
    // and the last 50 bytes are dropped.
    char* buf = static_cast<char*>(alloc());
    size_t got = 0;
    while (got < recordSize) {
      ssize_t n = ::read(fd.get(), buf + got, recordSize - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw MakeIoError("Dosya okunamadı", path.string(), errno);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < recordSize) break;  // end of file, or a trailing partial record
    take();
  }
  return true;
}

namespace {
// Opens a record file and counts its whole records; -1 when it is missing (ENOENT and friends).
int OpenRecordFile(const fs::path& path, size_t recordSize, size_t& count) {
  Fd fd(OpenRegularForReading(path));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return -1;
    throw MakeIoError("Dosya açılamadı", path.string(), errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw MakeIoError("Dosya okunamadı", path.string(), errno);
  // Counts whole records only: 250 bytes of 100-byte records count as 2.
  count = static_cast<size_t>(st.st_size) / recordSize;
  // The caller takes ownership of the returned descriptor.
  return fd.release();
}
}  // namespace

namespace {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.links = st.st_nlink;
  s.size = st.st_size;
  // Seconds and nanoseconds combine into a single nanosecond count.
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

// The address ranges MapRecords mapped, for the SIGBUS guard: plain atomics, since the
// handler may run at any moment.
struct MappedRange {
  // begin 0 marks a free slot; the handler reads both values without locks.
  std::atomic<uintptr_t> begin{0}, end{0};
};
constexpr size_t kMappedRanges = 64;
MappedRange gMapped[kMappedRanges];
std::atomic<unsigned long> gPagesLost{0};

void RegisterRange(void* base, size_t length) {
  const auto b = reinterpret_cast<uintptr_t>(base);
  for (auto& r : gMapped) {
    uintptr_t expected = 0;
    // The compare-exchange claims a free slot, so two concurrent registrations never share one.
    // end is stored afterwards, and until then the handler sees end 0, an empty range, and skips
    // the slot.
    if (r.begin.compare_exchange_strong(expected, b)) {
      r.end.store(b + length);
      return;
    }
  }
  // More lists than slots: such a range is simply not guarded.
}

void UnregisterRange(void* base) {
  const auto b = reinterpret_cast<uintptr_t>(base);
  for (auto& r : gMapped)
    if (r.begin.load() == b) {
      // end is cleared before begin, the reverse of registration, so the handler meets end 0 and
      // skips the slot while it is being freed.
      r.end.store(0);
      r.begin.store(0);
      return;
    }
}

extern "C" void OnMappedPageBus(int, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (const auto& r : gMapped) {
    const uintptr_t b = r.begin.load(), e = r.end.load();
    if (b == 0 || at < b || at >= e) continue;
    // Page sizes are powers of two, so masking rounds the address down to the page start.
    const uintptr_t page = at & ~(static_cast<uintptr_t>(PageSize()) - 1);
    // A page of zeros in the lost page's place: the lists read it as records of nothing,
    // and every save refuses (MappedPagesLost) before such a record could be written.
    if (::mmap(reinterpret_cast<void*>(page), PageSize(), PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      // Returning retries the faulting access, which now reads the zero page.
      gPagesLost.fetch_add(1);
      return;
    }
    break;
  }
  // Not a page of ours: the fault happens again and ends the process as it would have.
  ::signal(SIGBUS, SIG_DFL);
}

}  // namespace

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat st {};
  // stat follows symbolic links, and any failure gives no stamp.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampFromStat(st);
}

bool MapRecords(const fs::path& path, size_t recordSize, RecordMapping& mapping,
                const std::function<void(void*)>& take) {
  size_t count = 0;
  const Fd fd(OpenRecordFile(path, recordSize, count));
  if (fd.get() < 0) return false;
  // A missing file has already returned false with the mapping untouched. An empty file leaves the
  // mapping empty apart from its stamp, since a zero-length mmap would fail.
  mapping = RecordMapping{};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw MakeIoError("Dosya okunamadı", path.string(), errno);
  mapping.stamp = StampFromStat(st);
  if (count == 0) return true;
  const size_t length = count * recordSize;
  // MAP_PRIVATE with write access: records may be changed in memory, each changed page becomes the
  // process's own copy, and nothing is written back to the file.
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd.get(), 0);
  if (base == MAP_FAILED) throw MakeIoError("Dosya okunamadı", path.string(), errno);
  RegisterRange(base, length);
  // The last owner of memory unregisters the range before unmapping it, so the handler stops
  // claiming those addresses first.
  mapping.memory = std::shared_ptr<void>(base, [length](void* p) {
    UnregisterRange(p);
    ::munmap(p, length);
  });
  mapping.base = static_cast<char*>(base);
  mapping.count = count;
  mapping.recordSize = recordSize;
  // take gets one pointer per whole record, in file order.
  for (size_t i = 0; i < count; ++i) take(static_cast<char*>(base) + i * recordSize);
  return true;
}

bool RemapOver(RecordMapping& mapping, const fs::path& path) {
  // After the file was rewritten with the same length, this maps it again at the same addresses.
  // Pointers into the records stay valid, and the process's edited copies give way to the file's
  // pages. A changed length, or a file that cannot be opened, returns false before the mapping is
  // touched.
  if (!mapping.base) return false;
  const Fd fd(OpenRegularForReading(path));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || static_cast<size_t>(st.st_size) != mapping.Length()) return false;
  if (::mmap(mapping.base, mapping.Length(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd.get(), 0) ==
      MAP_FAILED) {
    // A failed MAP_FIXED may have unmapped the range: the records are read back into fresh
    // pages at the same addresses, as the file holds what they held.
    if (::mmap(mapping.base, mapping.Length(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
               0) == MAP_FAILED ||
        ReadSome(fd.get(), mapping.base, mapping.Length(), path, 0) != mapping.Length()) {
      static const char kLost[] = "HATA: Kaydedilen liste belleğe geri okunamadı; program durduruldu.\n";
      [[maybe_unused]] const ssize_t n = ::write(2, kLost, sizeof kLost - 1);
      std::abort();
    }
    return false;
  }
  // The new stamp describes the file that is mapped now.
  mapping.stamp = StampFromStat(st);
  return true;
}

void ReleaseCleanPages(const RecordMapping& mapping) {
  if (!mapping.base) return;
  // Without pagemap access, nothing is released.
  const auto written = WrittenPages(mapping.base, mapping.Length());
  if (!written) return;
  const size_t page = PageSize();
  for (size_t i = 0; i < written->size();) {
    if ((*written)[i]) {
      ++i;
      continue;
    }
    // Finds the next run of unwritten pages: flags 1 0 0 1 give one call covering pages 1 and 2,
    // and min trims the last page to the mapping's length. For a private file mapping,
    // MADV_DONTNEED drops those pages and they are read from the file again on next use. Written
    // pages are skipped, since dropping them would discard edits.
    size_t j = i;
    while (j < written->size() && !(*written)[j]) ++j;
    ::madvise(mapping.base + i * page, std::min(j * page, mapping.Length()) - i * page, MADV_DONTNEED);
    i = j;
  }
}

void GuardMappedPages() {
  (void)PageSize();  // its first call initialises a static: never inside the handler
  struct sigaction bus {};
  bus.sa_sigaction = OnMappedPageBus;
  // SA_SIGINFO is what hands the faulting address (si_addr) to the handler.
  bus.sa_flags = SA_SIGINFO;
  ::sigemptyset(&bus.sa_mask);
  ::sigaction(SIGBUS, &bus, nullptr);
}

unsigned long MappedPagesLost() { return gPagesLost.load(); }

size_t PageSize() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::optional<std::vector<bool>> WrittenPages(const void* base, size_t length) {
  const size_t page = PageSize();
  // pagemap holds one 64-bit entry per virtual page, at offset page index times 8.
  const uintptr_t first = reinterpret_cast<uintptr_t>(base) / page;
  const size_t pages = (length + page - 1) / page;
  std::vector<bool> written(pages, false);
  if (pages == 0) return written;
  const Fd fd(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  constexpr uint64_t kPresent = 1ULL << 63, kSwapped = 1ULL << 62, kFilePage = 1ULL << 61;
  // Reads in batches of at most 16384 entries (128 KiB).
  std::vector<uint64_t> entries(std::min<size_t>(pages, 16384));
  for (size_t done = 0; done < pages;) {
    const size_t n = std::min(entries.size(), pages - done);
    const off_t at = static_cast<off_t>((first + done) * sizeof(uint64_t));
    const ssize_t got = ::pread(fd.get(), entries.data(), n * sizeof(uint64_t), at);
    // A failed, empty or misaligned read gives no answer at all rather than a partial one.
    if (got <= 0 || got % static_cast<ssize_t>(sizeof(uint64_t)) != 0) return std::nullopt;
    const size_t k = static_cast<size_t>(got) / sizeof(uint64_t);
    for (size_t i = 0; i < k; ++i) {
      const uint64_t e = entries[i];
      // A present page that is not the file's is the process's copy; a swapped-out one too.
      written[done + i] = (e & kSwapped) != 0 || ((e & kPresent) != 0 && (e & kFilePage) == 0);
    }
    done += k;
  }
  return written;
}

// A negative offset reads from the descriptor's current position; any other offset reads at offset
// + got without moving it. Fewer bytes than size come back only at end of file.
size_t ReadSome(int fd, void* buf, size_t size, const fs::path& path, long long offset) {
  size_t got = 0;
  while (got < size) {
    char* at = static_cast<char*>(buf) + got;
    const ssize_t n = offset < 0 ? ::read(fd, at, size - got)
                                 : ::pread(fd, at, size - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MakeIoError("Dosya okunamadı", path.string(), errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool ReadRecordsLeavingOut(const fs::path& path, size_t recordSize, size_t skipFrom, size_t skipTo,
                           std::shared_ptr<void>& region, const std::function<void(void*)>& take) {
  size_t count = 0;
  const Fd fd(OpenRecordFile(path, recordSize, count));
  if (fd.get() < 0) return false;
  if (count == 0) return true;
  const size_t length = count * recordSize;
  // Anonymous pages are zero until written: the left-out part is never faulted in.
  void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // The region is plain memory, so a failure is reported as an allocation failure.
  if (base == MAP_FAILED) throw std::bad_alloc();
  region = std::shared_ptr<void>(base, [length](void* p) { ::munmap(p, length); });
  // Reads every record except its bytes skipFrom..skipTo, which stay zero, assuming skipFrom <=
  // skipTo <= recordSize. With 100-byte records and 20..90 left out, record 3 reads 20 bytes at
  // offset 300 and 10 bytes at offset 390.
  const size_t tail = recordSize - skipTo;
  for (size_t i = 0; i < count; ++i) {
    char* r = static_cast<char*>(base) + i * recordSize;
    const long long at = static_cast<long long>(i * recordSize);
    // The first short record ends the reading.
    if (ReadSome(fd.get(), r, skipFrom, path, at) < skipFrom ||
        ReadSome(fd.get(), r + skipTo, tail, path, at + static_cast<long long>(skipTo)) < tail)
      break;
    take(r);
  }
  return true;
}

namespace {

// The folder's own state; false when it cannot be read.
bool StatFolder(const fs::path& folder, struct stat& st) {
  // The path must be a directory, and an empty path means the current folder.
  return ::stat((folder.empty() ? fs::path(".") : folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Group-writable on purpose; a folder every account may write in (/tmp) is shared with no group.
bool SharedWithGroup(const struct stat& folder) {
  // 0775 counts as shared; 0755 and 0777 do not.
  return (folder.st_mode & S_IWGRP) != 0 && (folder.st_mode & S_IWOTH) == 0;
}

// One folder level, private or shared as its parent is; false when mkdir failed (errno).
bool MakeFolder(const fs::path& dir) {
  struct stat parent {};
  const bool shared = StatFolder(dir.parent_path(), parent) && SharedWithGroup(parent);
  // The folder is created 0700; only a shared parent widens it to 0770 plus the parent's
  // set-group-ID bit.
  if (::mkdir(dir.c_str(), 0700) != 0) return false;
  if (shared) {
    // The folder's group, as a set-group-ID folder gives it; a group the user is not in stays.
    [[maybe_unused]] const int rc = ::chown(dir.c_str(), static_cast<uid_t>(-1), parent.st_gid);
    ::chmod(dir.c_str(), 0770 | (parent.st_mode & S_ISGID));
  }
  return true;
}

}  // namespace

namespace {

// Gives an open file of this user the mode its folder calls for.
void TightenOpened(int fd, bool shared, const struct stat& folder) {
  struct stat st {};
  // Only a regular file owned by this user is changed; anything else is left as it is.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  if (shared && st.st_gid != folder.st_gid) {
    [[maybe_unused]] const int rc = ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  }
  const mode_t want = shared ? 0660 : 0600;
  // Comparing all of 07777 also clears set-ID and sticky bits on an existing file.
  if ((st.st_mode & 07777) != want) ::fchmod(fd, want);
}

}  // namespace

int OpenPrivateFile(const fs::path& path, int flags) {
  struct stat folder {};
  const bool shared = StatFolder(path.parent_path(), folder) && SharedWithGroup(folder);
  // O_CREAT is always added, so an existing file of that name is opened too unless flags holds
  // O_EXCL.
  const int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if ((flags & O_EXCL) && !shared) return fd;  // new, and 0600 (a umask only takes away)
  TightenOpened(fd, shared, folder);
  return fd;
}

void MakeOpenedFilePrivate(int fd, const fs::path& folderPath) {
  struct stat folder {};
  const bool shared = StatFolder(folderPath, folder) && SharedWithGroup(folder);
  TightenOpened(fd, shared, folder);
}

void CreateFolderQuietly(const fs::path& dir) {
  // Returns when the folder was made, or when mkdir failed for any reason other than an existing
  // name.
  if (MakeFolder(dir) || errno != EEXIST) return;
  // One of this user's folders, made by an older version or by hand: others lose their
  // access, the group too unless the folder is group-writable (shared on purpose). Old files
  // in it that are never written again (earlier backups) are then private as well.
  struct stat st {};
  // lstat means a symbolic link at the name is never changed, and neither is another user's
  // folder.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
  // For example, 0755 becomes 0700, while 0775, being shared, becomes 0770; set-group-ID and
  // sticky bits stay.
  const mode_t keep = S_IRWXU | S_ISGID | S_ISVTX | (SharedWithGroup(st) ? S_IRWXG : 0);
  if ((st.st_mode & 07777 & ~keep) != 0) ::chmod(dir.c_str(), st.st_mode & keep);
}

bool CreateFolders(const fs::path& dir, std::error_code& ec) {
  ec.clear();
  if (fs::is_directory(dir, ec)) return true;
  const fs::path parent = dir.parent_path();
  // Parents are made first, top down. The parent != dir test stops the recursion at the root,
  // whose parent is itself.
  if (!parent.empty() && parent != dir && !CreateFolders(parent, ec)) return false;
  // EEXIST is tolerated, and the check below then confirms that the name really is a folder.
  if (!MakeFolder(dir) && errno != EEXIST) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  if (fs::is_directory(dir, ec)) return true;
  // Something other than a folder at the name fails with not_a_directory.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  return false;
}

}  // namespace dersova
