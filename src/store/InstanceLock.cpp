#include "store/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace dersova {

fs::path DataRootLock::PathFor(const fs::path& dataRoot) {
  std::error_code ec;
  fs::path dir;
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt && fs::is_directory(rt, ec)) dir = rt;
  else dir = fs::temp_directory_path(ec);
  if (dir.empty()) dir = "/tmp";
  // The same data root under any spelling gives the same file.
  const std::string key = fs::weakly_canonical(fs::absolute(dataRoot, ec), ec).lexically_normal().string();
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return dir / ("dersova-" + std::to_string(::getuid()) + "-" + hex + ".lock");
}

DataRootLock::DataRootLock(const fs::path& dataRoot) : path_(PathFor(dataRoot)) {}

DataRootLock::~DataRootLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
}

bool DataRootLock::TryTake(LockHolder as) {
  if (fd_ >= 0) return true;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  const std::string who = as == LockHolder::Window ? "window\n" : "command\n";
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

LockHolder DataRootLock::Holder() const {
  if (fd_ >= 0) return LockHolder::None;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LockHolder::None;
  LockHolder h = LockHolder::None;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else {
    char buf[16] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    h = n > 0 && std::string(buf, static_cast<size_t>(n)) == "window\n" ? LockHolder::Window : LockHolder::Command;
  }
  ::close(fd);
  return h;
}

}  // namespace dersova
