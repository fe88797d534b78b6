#pragma once
// The lock of a data root: the file "dersova.lock" in the data root itself, so that every
// program that uses the data sees it, whoever runs it and from wherever (a window, a cron
// job without XDG_RUNTIME_DIR, another user). The window holds it exclusively for its whole
// run, a command that writes exclusively for its own; commands that only read share it, so
// they never wait for each other while a writer waits for them. Held through flock, so the
// system releases it however the process ends.
//
// The file is also the lock's record: one line per holder, "<kind> <pid> <user> <host>
// [<command>]", kind "window", "command" (exclusive) or "reader" (shared). An exclusive
// holder replaces the lines with its own; a reader that shares it adds its line.
#include <filesystem>
#include <string>
#include <vector>

#include "store/IoError.h"

namespace dersova {

namespace fs = std::filesystem;

enum class LockHolder { None, Window, Command };
enum class LockUse { None, Shared, Exclusive };

// The data root's file system does not lock (some network shares): nothing may write there
// unlocked, so this is an error and not a silent run without the lock.
class LockUnsupportedError : public IoError {
 public:
  using IoError::IoError;
};

class DataRootLock {
 public:
  // what: the command, named in the record ("resave", "net-list"); empty for the window.
  explicit DataRootLock(const fs::path& dataRoot, std::string what = {});
  ~DataRootLock();
  DataRootLock(const DataRootLock&) = delete;
  DataRootLock& operator=(const DataRootLock&) = delete;

  // Takes the lock at once or not at all, exclusively or shared. False when another process
  // holds it so, or when the lock file cannot be opened (check OpenError()). Throws
  // LockUnsupportedError when the file system refuses locks. Holding it already in another
  // use changes nothing: Release() first.
  bool TryTake(LockHolder as, LockUse use = LockUse::Exclusive);
  // Waits up to timeoutMs for the lock.
  bool Take(LockHolder as, int timeoutMs, LockUse use = LockUse::Exclusive);
  // From exclusive to shared (a reader that recovered what a crash left). flock changes a
  // lock in two steps, so another process may take it in between: then false and nothing held.
  bool Share();
  // Lets the lock go (a command that now only talks to the network).
  void Release();
  bool Held() const { return fd_ >= 0; }
  bool Exclusive() const { return fd_ >= 0 && use_ == LockUse::Exclusive; }
  // The errno of the last TryTake's failure to open the lock file; 0 when it opened.
  int OpenError() const { return openError_; }
  // Who holds it now (None when free, when held by this object or when unknown). A lock file
  // this user may not open is looked up in the system's table of locks.
  LockHolder Holder() const;
  // Who holds it, for a message: "pencere (kullanıcı ali, süreç 1234, makine okul-pc)",
  // "komut net-list (kullanıcı ali, süreç 1240, makine okul-pc)"; several readers joined by ", ".
  std::string HolderText() const;
  // Why `as` could not take the lock, in Turkish: who holds it (the window, a command, a
  // program of another account) or why the lock file could not be opened.
  std::string RefusalText(LockHolder as) const;

  // <data root>/dersova.lock
  static fs::path PathFor(const fs::path& dataRoot);

  struct Record {
    std::string kind, pid, user, host, what;
  };

 private:
  std::vector<Record> CurrentHolders() const;
  std::vector<Record> HoldersFromSystem() const;
  std::string OpenFailureText() const;
  void WriteRecord(LockUse use, bool replace);
  fs::path path_;
  std::string what_;
  int fd_ = -1;
  bool writable_ = false;
  LockHolder as_ = LockHolder::Command;
  LockUse use_ = LockUse::None;
  int openError_ = 0;
};

// The Turkish refusal of a command that writes while the window runs.
inline constexpr const char* kWindowRunsText =
    "Dersova penceresi bu veri klasörüyle açık: veri yazan komutlar pencere kapatıldıktan sonra çalıştırılabilir "
    "(aksi halde pencere kapanırken kaydettiği veriler komutun yaptığını geri alır).";

}  // namespace dersova
