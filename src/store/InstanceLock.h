#pragma once
// The lock of a data root: the window holds it for its whole run, a command that writes
// for its own. Held through flock, so the system releases it however the process ends.
#include <filesystem>

namespace dersova {

namespace fs = std::filesystem;

enum class LockHolder { None, Window, Command };

class DataRootLock {
 public:
  explicit DataRootLock(const fs::path& dataRoot);
  ~DataRootLock();
  DataRootLock(const DataRootLock&) = delete;
  DataRootLock& operator=(const DataRootLock&) = delete;

  // Takes the lock at once or not at all.
  bool TryTake(LockHolder as);
  // Waits up to timeoutMs for the lock.
  bool Take(LockHolder as, int timeoutMs);
  bool Held() const { return fd_ >= 0; }
  // Who holds it now (None when free or held by this object).
  LockHolder Holder() const;

  // One file per user and data root, in the user's runtime folder.
  static fs::path PathFor(const fs::path& dataRoot);

 private:
  fs::path path_;
  int fd_ = -1;
};

// The Turkish refusal of a command that writes while the window runs.
inline constexpr const char* kWindowRunsText =
    "Dersova penceresi bu veri klasörüyle açık: veri yazan komutlar pencere kapatıldıktan sonra çalıştırılabilir "
    "(aksi halde pencere kapanırken kaydettiği veriler komutun yaptığını geri alır).";

}  // namespace dersova
