#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/FileIo.h"

namespace dersova::test {

// A fresh folder under the system temp dir, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dersova-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string Slurp(const std::filesystem::path& p) { return ReadWholeFile(p); }

struct ShellRun {
  int rc;
  std::string err;
};

// Runs a shell command line: its exit code and what it wrote on stderr (stdout is dropped).
inline ShellRun RunShell(const std::string& cmd) {
  const auto err = std::filesystem::temp_directory_path() / ("dersova-test-err-" + std::to_string(::getpid()));
  const int st = std::system((cmd + " >/dev/null 2>'" + err.string() + "'").c_str());
  ShellRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, std::filesystem::exists(err) ? Slurp(err) : ""};
  std::filesystem::remove(err);
  return r;
}

}  // namespace dersova::test
