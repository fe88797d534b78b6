#pragma once
// Kills an operation at every step of its writing (after each write, flush, rename...):
// the operation runs in a child process that ends itself at step n, for n = 1, 2, ...
// until it runs through. After each kill the caller checks what the next start makes of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "store/FileIo.h"

namespace dersova::test {

// Every regular file below root with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[e.path().lexically_relative(root).string()] = ReadWholeFile(e.path());
  return files;
}

// Puts root back to exactly the files of a snapshot (others removed).
inline void Restore(const std::filesystem::path& root, const std::map<std::string, std::string>& files) {
  for (const auto& [rel, bytes] : Snapshot(root))
    if (!files.count(rel)) std::filesystem::remove(root / rel);
  for (const auto& [rel, bytes] : files)
    if (!std::filesystem::exists(root / rel) || ReadWholeFile(root / rel) != bytes) WriteFileAtomic(root / rel, bytes);
}

// Runs op in a child that is killed (ends at once, nothing cleaned) at its step n.
// Returns false when op finished before step n was reached.
inline bool RunKilledAt(int n, const std::function<void()>& op) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int step = 0;
    SetWriteFaultHook([&](std::string_view, const std::filesystem::path&) {
      if (++step == n) ::_exit(9);
    });
    try {
      op();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "step " << n;
  const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_TRUE(rc == 0 || rc == 9) << "step " << n << " exit " << rc;
  return rc == 9;
}

}  // namespace dersova::test
