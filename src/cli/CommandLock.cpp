#include "cli/CommandLock.h"

#include <cerrno>
#include <cstdio>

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
  try {
    if (lock_.TryTake(LockHolder::Command)) {
      Recover();  // alone: what a crash left is finished before anything is read
      lock_.Share();
      return true;
    }
    const int err = lock_.OpenError();
    if (err == EACCES || err == EPERM) {
      refusal_ = lock_.RefusalText(LockHolder::Command);
      return false;
    }
    if (err == 0) lock_.TryTake(LockHolder::Command, LockUse::Shared);
  } catch (const LockUnsupportedError&) {
    // A reader only reads where locks do not work.
  }
  return true;
}

}  // namespace dersova::cli
