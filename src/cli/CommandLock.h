#pragma once
// The data root's lock as a command holds it: exclusive while it writes, shared while it
// reads (readers never wait for each other; a writer waits for them), none while it only
// talks to the network, so that a slow server never keeps the window or another command out.
#include <string>

#include "store/InstanceLock.h"
#include "store/TermStore.h"

namespace dersova::cli {

class CommandLock {
 public:
  CommandLock(TIOObj& io, const std::string& command) : io_(io), lock_(io.DataRoot, command) {}

  // Holds the lock for use. Exclusive waits for other commands (not for the window) and
  // then finishes what a crash interrupted; Shared does that too when it is alone, else it
  // shares the lock, waits for a writing command, or reads beside the window unlocked, as a
  // reader always could. False (the reason in Refusal()) when a writer cannot have the lock,
  // or when the data root is another account's.
  bool Hold(LockUse use);
  const std::string& Refusal() const { return refusal_; }

 private:
  void Recover();
  TIOObj& io_;
  DataRootLock lock_;
  bool recovered_ = false;
  std::string refusal_;
};

// The lock of the command that runs, for a command that lets it go while it talks to the
// network; null outside dersova-cli's run (and then nothing is held or let go).
CommandLock* RunningCommandLock();
void SetRunningCommandLock(CommandLock* lock);

}  // namespace dersova::cli
