#include "store/InstanceLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace dersova {

fs::path DataRootLock::PathFor(const fs::path& dataRoot) { return dataRoot / "dersova.lock"; }

DataRootLock::DataRootLock(const fs::path& dataRoot) : path_(PathFor(dataRoot)) {}

DataRootLock::~DataRootLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

namespace {

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
  return std::to_string(::getuid());
}

std::string HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return "?";
  return host;
}

// Errors of flock that mean "this file system does not lock", not "someone holds it".
bool LockingUnsupported(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == ENOSYS; }

}  // namespace

bool DataRootLock::TryTake(LockHolder as) {
  if (fd_ >= 0) return true;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  openError_ = fd < 0 ? errno : 0;
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (LockingUnsupported(err))
      throw LockUnsupportedError("Veri klasöründe dosya kilidi kullanılamıyor: " + path_.string() + " (" +
                                 std::strerror(err) +
                                 "). Dersova verileri kilitlenemeyen bir klasörde (örneğin kilit desteklemeyen bir ağ "
                                 "paylaşımında) güvenle kullanılamaz; verileri yerel bir diske taşıyın.");
    return false;
  }
  // Who holds it, for the refusal others show: written only while holding the lock.
  const std::string who = std::string(as == LockHolder::Window ? "window" : "command") + " " +
                          std::to_string(::getpid()) + " " + UserName() + " " + HostName() + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, who.data(), who.size(), 0);
  }
  fd_ = fd;
  return true;
}

bool DataRootLock::Take(LockHolder as, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (TryTake(as)) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string DataRootLock::ReadHolder() const {
  if (fd_ >= 0) return {};
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);  // free: no one holds it
  } else if (errno == EWOULDBLOCK) {
    char buf[512] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    text = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("command");
  }
  ::close(fd);
  return text;
}

LockHolder DataRootLock::Holder() const {
  const std::string text = ReadHolder();
  if (text.empty()) return LockHolder::None;
  return text.rfind("window", 0) == 0 ? LockHolder::Window : LockHolder::Command;
}

std::string DataRootLock::HolderText() const {
  const std::string text = ReadHolder();
  if (text.empty()) return {};
  // "window <pid> <user> <host>"
  std::string kind, pid, user, host;
  size_t at = 0;
  for (std::string* part : {&kind, &pid, &user, &host}) {
    const size_t end = text.find_first_of(" \n", at);
    *part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  std::string out = kind == "window" ? "pencere" : "komut";
  if (!pid.empty()) out += " (kullanıcı " + user + ", süreç " + pid + ", makine " + host + ")";
  return out;
}

}  // namespace dersova
