#pragma once
// A drive root per test with a generated term and, on request, a generated
// companion program prepared as an applied program of that term.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "store/FileIo.h"
#include "store/TermStore.h"

namespace dersova::schedtest {

namespace fs = std::filesystem;

inline std::string Bin(const char* name) { return std::string(DERSOVA_BINARY_DIR) + "/" + name; }

// Runs a shell command; returns the exit code, output and errors in out.
inline int Shell(const std::string& cmd, std::string* out = nullptr) {
  static int n = 0;
  const fs::path file = fs::temp_directory_path() / ("dersova-sched-out-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  const int status = std::system((cmd + " > '" + file.string() + "' 2>&1").c_str());
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  if (out) *out = ss.str();
  fs::remove(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DriveTest : public ::testing::Test {
 protected:
  DriveTest() {
    static int n = 0;
    drive = fs::temp_directory_path() / ("dersova-sched-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    fs::remove_all(drive);
    fs::create_directories(drive);
  }
  ~DriveTest() override { fs::remove_all(drive); }

  // gen_term with n teachers, then (optionally) a companion program whose teachers
  // are the term's, stored as the applied program "GÜZ PROGRAMI.rar".
  void MakeTerm(int teachers, bool withProgram = true, int seed = 1) {
    ASSERT_EQ(Shell(Bin("gen_term") + " --drive '" + drive.string() + "' --teachers " + std::to_string(teachers)), 0);
    if (withProgram) {
      ASSERT_EQ(Shell(Bin("gen_companion") + " --drive '" + drive.string() + "' --from-term --seed " +
                      std::to_string(seed) + " --applied 'GÜZ PROGRAMI'"),
                0);
    }
  }
  fs::path TermFolder() {
    TIOObj io(drive);
    io.OpenTerm();
    return io.TermFolder;
  }
  int Cli(const std::string& args, std::string* out = nullptr) {
    return Shell(Bin("dersova-cli") + " --drive '" + drive.string() + "' " + args, out);
  }

  fs::path drive;
};

}  // namespace dersova::schedtest
