#include "store/InstanceLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "store/FileIo.h"

namespace dersova {

fs::path DataRootLock::PathFor(const fs::path& dataRoot) { return dataRoot / "dersova.lock"; }

DataRootLock::DataRootLock(const fs::path& dataRoot, std::string what)
    : path_(PathFor(dataRoot)), what_(std::move(what)) {}

DataRootLock::~DataRootLock() { Release(); }

namespace {

// A record larger than this is not read whole nor added to (readers' lines pile up only
// until the next exclusive holder replaces them).
constexpr size_t kMaxRecord = 64 * 1024;

std::string UserNameOf(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name) return pw->pw_name;
  return std::to_string(uid);
}

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return "?";
  return host;
}

// Errors of flock that mean "this file system does not lock", not "someone holds it".
bool LockingUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS; }

std::vector<DataRootLock::Record> ParseRecord(const std::string& text) {
  std::vector<DataRootLock::Record> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    DataRootLock::Record r;
    fields >> r.kind >> r.pid >> r.user >> r.host >> r.what;
    if (!r.kind.empty()) out.push_back(std::move(r));
  }
  return out;
}

// A holder on this machine whose process is gone left its line behind; one on another
// machine (a shared network folder) cannot be asked and counts as there.
bool StillRunning(const DataRootLock::Record& r) {
  if (r.host != HostName()) return true;
  char* end = nullptr;
  const long pid = std::strtol(r.pid.c_str(), &end, 10);
  if (r.pid.empty() || *end != '\0' || pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string Describe(const DataRootLock::Record& r) {
  std::string out = r.kind == "window"    ? "pencere"
                    : r.kind == "program" ? "program"
                                          : "komut";
  if (!r.what.empty()) out += " " + r.what;
  if (r.pid.empty()) return out;
  out += " (kullanıcı " + r.user + ", süreç " + r.pid;
  if (!r.host.empty()) out += ", makine " + r.host;
  return out + ")";
}

std::string FirstLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

void DataRootLock::WriteRecord(LockUse use, bool replace) {
  if (!writable_) return;  // another account's lock file, opened for reading: it locks all the same
  const char* kind = use == LockUse::Shared ? "reader" : as_ == LockHolder::Window ? "window" : "command";
  std::string line = std::string(kind) + " " + std::to_string(::getpid()) + " " + UserNameOf(::geteuid()) + " " +
                     HostName() + (what_.empty() ? "" : " " + what_) + "\n";
  // The file is opened for appending: after a cut the line is the first, else it is added.
  if (replace) {
    if (::ftruncate(fd_, 0) != 0) return;
  } else {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || static_cast<size_t>(st.st_size) > kMaxRecord) return;
  }
  [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
}

bool DataRootLock::TryTake(LockHolder as, LockUse use) {
  if (fd_ >= 0) return true;
  if (use == LockUse::None) return true;
  as_ = as;
  int fd = OpenPrivateFile(path_, O_RDWR | O_APPEND | O_NOFOLLOW);
  writable_ = fd >= 0;
  // A lock file of another account that this one may read (a group-shared data root, or
  // one an older version made 0644) still locks: flock needs no write access.
  if (fd < 0 && (errno == EACCES || errno == EPERM))
    fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  openError_ = fd < 0 ? errno : 0;
  if (fd < 0) return false;
  if (::flock(fd, (use == LockUse::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (LockingUnsupported(err))
      throw LockUnsupportedError("Veri klasöründe dosya kilidi kullanılamıyor: " + path_.string() + " (" +
                                 std::strerror(err) +
                                 "). Dersova verileri kilitlenemeyen bir klasörde (örneğin kilit desteklemeyen bir ağ "
                                 "paylaşımında) güvenle kullanılamaz; verileri yerel bir diske taşıyın.");
    if (err == EBADF) openError_ = EACCES;  // a share that locks only files open for writing
    return false;
  }
  fd_ = fd;
  use_ = use;
  // Who holds it, for the refusal others show: the exclusive holder's line alone, or a
  // reader's line added to those of the readers beside it.
  WriteRecord(use, use == LockUse::Exclusive);
  return true;
}

bool DataRootLock::Take(LockHolder as, int timeoutMs, LockUse use) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (TryTake(as, use)) return true;
    if (openError_ != 0 || std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool DataRootLock::Share() {
  if (fd_ < 0) return false;
  if (use_ == LockUse::Shared) return true;
  WriteRecord(LockUse::Shared, true);  // still alone: the line becomes a reader's
  if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    Release();
    return false;
  }
  use_ = LockUse::Shared;
  return true;
}

void DataRootLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  fd_ = -1;
  use_ = LockUse::None;
}

std::vector<DataRootLock::Record> DataRootLock::CurrentHolders() const {
  if (fd_ >= 0) return {};
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == EACCES || errno == EPERM ? HoldersFromSystem() : std::vector<Record>{};
  // A shared probe fails only beside an exclusive holder; beside readers it succeeds and
  // they are the holders.
  const bool exclusive = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  std::string text(kMaxRecord, '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  ::close(fd);
  std::vector<Record> holders;
  for (Record& r : ParseRecord(text))
    if ((exclusive || r.kind == "reader") && StillRunning(r)) holders.push_back(std::move(r));
  if (exclusive) {
    // Only the exclusive holder's line can be current; an empty record is an unnamed command.
    if (holders.empty()) holders.push_back(Record{"command", "", "", "", ""});
    holders.resize(1);
  }
  return holders;
}

// The lock file is another account's and closed to this one: the system's table of locks
// still says which processes hold it, and their names what they are.
std::vector<DataRootLock::Record> DataRootLock::HoldersFromSystem() const {
  std::vector<Record> holders;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return holders;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string no, kind, advisory, type, pid, where;
    fields >> no >> kind >> advisory >> type >> pid >> where;
    if (kind != "FLOCK") continue;  // "->" marks a process waiting for it
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &maj, &min, &ino) != 3) continue;
    if (maj != ::major(st.st_dev) || min != ::minor(st.st_dev) || ino != st.st_ino) continue;
    Record r;
    r.pid = pid;
    struct stat proc {};
    r.user = ::stat(("/proc/" + pid).c_str(), &proc) == 0 ? UserNameOf(proc.st_uid) : "?";
    r.host = HostName();
    const std::string name = FirstLine("/proc/" + pid + "/comm");
    if (name == "dersova") {
      r.kind = "window";
    } else if (name == "dersova-cli") {
      r.kind = type == "READ" ? "reader" : "command";
    } else {
      r.kind = "program";
      r.what = name;
    }
    holders.push_back(std::move(r));
  }
  return holders;
}

LockHolder DataRootLock::Holder() const {
  const std::vector<Record> holders = CurrentHolders();
  if (holders.empty()) return LockHolder::None;
  for (const Record& r : holders)
    if (r.kind == "window") return LockHolder::Window;
  return LockHolder::Command;
}

std::string DataRootLock::HolderText() const {
  std::string out;
  for (const Record& r : CurrentHolders()) out += (out.empty() ? "" : ", ") + Describe(r);
  return out;
}

// The lock file, or the data root, is another account's and closed to this one: say whose
// it is, and which of its programs holds it, instead of "Permission denied".
std::string DataRootLock::OpenFailureText() const {
  const std::string share =
      " Bir veri klasörünü birkaç kullanıcı birlikte kullanacaksa klasör bir grupla paylaşılır (README, \"Bir veri "
      "klasörünü bir grupla paylaşmak\").";
  struct stat st {};
  if (openError_ == EACCES || openError_ == EPERM) {
    if (::stat(path_.c_str(), &st) == 0 && st.st_uid != ::geteuid()) {
      std::string who;
      for (const Record& r : HoldersFromSystem()) who += (who.empty() ? "" : ", ") + Describe(r);
      if (!who.empty())
        return "Veri klasörünü başka bir kullanıcının programı kullanıyor: " + path_.parent_path().string() +
               ". Kilidi tutan: " + who + ". Kilit dosyası o kullanıcıya (" + UserNameOf(st.st_uid) +
               ") ait ve bu kullanıcıya kapalı." + share;
      return "Veri klasörü başka bir kullanıcıya (" + UserNameOf(st.st_uid) + ") ait ve ona özel: " +
             path_.string() + " bu kullanıcıya kapalı." + share;
    }
    // The nearest folder this user may look at tells whose the data root is.
    for (fs::path p = path_.parent_path(); !p.empty(); p = p.parent_path()) {
      if (::stat(p.c_str(), &st) == 0) {
        if (st.st_uid != ::geteuid())
          return "Veri klasörü başka bir kullanıcıya (" + UserNameOf(st.st_uid) + ") ait ve ona özel: " +
                 p.string() + " bu kullanıcıya kapalı." + share;
        break;
      }
      if (p == p.parent_path()) break;
    }
  }
  return "Veri klasörünün kilit dosyası açılamadı: " + path_.string() + " (" + std::strerror(openError_) + ").";
}

std::string DataRootLock::RefusalText(LockHolder as) const {
  if (openError_ != 0) return OpenFailureText();
  const fs::path root = path_.parent_path();
  const std::vector<Record> holders = CurrentHolders();
  std::string who;
  bool window = false;
  for (const Record& r : holders) {
    who += (who.empty() ? "" : ", ") + Describe(r);
    window = window || r.kind == "window";
  }
  const std::string named = who.empty() ? std::string() : " Kilidi tutan: " + who + ".";
  if (as == LockHolder::Window)
    return window ? "Dersova bu veri klasörüyle zaten açık: " + root.string() + "." + named +
                        "\nAynı verilerle ikinci bir pencere açılamaz; açık olan pencereyi kullanın."
                  : "Veri klasörünü bir komut kullanıyor ve beklenen süre içinde bırakmadı: " + root.string() + "." +
                        named + "\nKomut bittikten sonra Dersova'yı yeniden açın.";
  if (window) return std::string(kWindowRunsText) + named;
  return "Veri klasörünü başka bir komut kullanıyor ve beklenen süre içinde bırakmadı; hiçbir şey yazılmadı: " +
         root.string() + "." + named + " Komut bittikten sonra yeniden çalıştırın.";
}

}  // namespace dersova
