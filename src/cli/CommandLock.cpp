#include "cli/CommandLock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "store/TermCommit.h"

namespace dersova::cli {

namespace {

// How long a command waits for another command; the window is never waited for.
constexpr int kWaitForCommandMs = 120000;

CommandLock* gRunning = nullptr;

}  // namespace

CommandLock* RunningCommandLock() { return gRunning; }
void SetRunningCommandLock(CommandLock* lock) { gRunning = lock; }

void CommandLock::Recover() {
  // At start: interrupted saves and every leftover. Later in the run (the lock taken again
  // after the network) only interrupted saves: the net working files are this command's own.
  if (!recovered_) {
    for (const std::string& line : io_.RecoverAtStart()) std::fprintf(stderr, "UYARI: %s\n", line.c_str());
    recovered_ = true;
    return;
  }
  for (const RecoveryNote& n : RecoverCommits(io_.DriveRoot / "Ordema"))
    std::fprintf(stderr, "UYARI: %s\n", n.text.c_str());
}

bool CommandLock::Hold(LockUse use) {
  refusal_.clear();
  if (use == LockUse::None) {
    lock_.Release();
    return true;
  }
  if (use == LockUse::Exclusive) {
    if (lock_.Exclusive()) return true;
    lock_.Release();
    if (!lock_.TryTake(LockHolder::Command) &&
        (lock_.OpenError() != 0 || lock_.Holder() == LockHolder::Window ||
         !lock_.Take(LockHolder::Command, kWaitForCommandMs))) {
      refusal_ = lock_.RefusalText(LockHolder::Command);
      return false;
    }
    Recover();
    return true;
  }
  if (lock_.Held() && !lock_.Exclusive()) return true;
  lock_.Release();
  // Alone, what a crash left is finished before anything is read; else the lock is shared.
  const auto take = [this] {
    if (lock_.TryTake(LockHolder::Command)) {
      Recover();
      lock_.Share();
      return true;
    }
    return lock_.OpenError() == 0 && lock_.TryTake(LockHolder::Command, LockUse::Shared);
  };
  try {
    if (take()) return true;
    const int err = lock_.OpenError();
    if (err == EACCES || err == EPERM) {
      refusal_ = lock_.RefusalText(LockHolder::Command);
      return false;
    }
    // A writing command is short: it is waited for, so that what is read is what it wrote,
    // whole. Beside the window (or after the wait) a reader reads unlocked, as it always could.
    if (err == 0 && lock_.Holder() == LockHolder::Command) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitForCommandMs);
      while (std::chrono::steady_clock::now() < end && !take())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  } catch (const LockUnsupportedError&) {
    // A reader only reads where locks do not work.
  }
  return true;
}

}  // namespace dersova::cli
