#pragma once
// The lock of a data root: the file "dersova.lock" in the data root itself, so that every
// program that uses the data sees it, whoever runs it and from wherever (a window, a cron
// job without XDG_RUNTIME_DIR, another user). The window holds it for its whole run, a
// command that writes for its own. Held through flock, so the system releases it however
// the process ends.
#include <filesystem>
#include <string>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

enum class LockHolder { None, Window, Command };

// The data root's file system does not lock (some network shares): nothing may write there
// unlocked, so this is an error and not a silent run without the lock.
class LockUnsupportedError : public IoError {
 public:
  using IoError::IoError;
};

class DataRootLock {
 public:
  explicit DataRootLock(const fs::path& dataRoot);
  ~DataRootLock();
  DataRootLock(const DataRootLock&) = delete;
  DataRootLock& operator=(const DataRootLock&) = delete;

  // Takes the lock at once or not at all. False when another process holds it, or when the
  // lock file cannot be made (a missing or read-only data root: check Held()). Throws
  // LockUnsupportedError when the file system refuses locks.
  bool TryTake(LockHolder as);
  // Waits up to timeoutMs for the lock.
  bool Take(LockHolder as, int timeoutMs);
  bool Held() const { return fd_ >= 0; }
  // The errno of the last TryTake's failure to open the lock file; 0 when it opened.
  int OpenError() const { return openError_; }
  // Who holds it now (None when free, when held by this object or when unknown).
  LockHolder Holder() const;
  // Who holds it, for a message: "pencere (kullanıcı ali, süreç 1234, makine okul-pc)".
  std::string HolderText() const;

  // <data root>/dersova.lock
  static fs::path PathFor(const fs::path& dataRoot);

 private:
  std::string ReadHolder() const;
  fs::path path_;
  int fd_ = -1;
  int openError_ = 0;
};

// The Turkish refusal of a command that writes while the window runs.
inline constexpr const char* kWindowRunsText =
    "Dersova penceresi bu veri klasörüyle açık: veri yazan komutlar pencere kapatıldıktan sonra çalıştırılabilir "
    "(aksi halde pencere kapanırken kaydettiği veriler komutun yaptığını geri alır).";

}  // namespace dersova
