#pragma once
// A generated 60-teacher school of 2026 - 2027 with its October shared out, the
// command line run on it, and what other programs read back from the files it
// writes (pdftotext, pdfinfo, openpyxl).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dersova::test {

namespace fs = std::filesystem;

inline std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// The text of each printed page of a PDF (pdftotext), trailing blank pages left out.
inline std::vector<std::string> PdfPages(const fs::path& pdf) {
  const std::string text = Output("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  std::vector<std::string> pages;
  size_t i = 0;
  while (i < text.size()) {
    const size_t j = std::min(text.find('\f', i), text.size());
    pages.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  while (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

// Pages of a PDF as its own header counts them (pdfinfo); -1 when it cannot be read.
inline int PdfPageCount(const fs::path& pdf) {
  const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Runs a Python script with Debian's python3 (which has openpyxl); returns its output.
inline std::string Python(const fs::path& dir, const std::string& script, const std::vector<fs::path>& files) {
  const fs::path py = dir / "readback.py";
  std::ofstream(py) << script;
  std::string cmd = "/usr/bin/python3 '" + py.string() + "'";
  for (const fs::path& f : files) cmd += " '" + f.string() + "'";
  return Output(cmd + " 2>&1");
}

class GeneratedSchool : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("dersova-gen-" + std::to_string(::getpid()) + "-" + TestName());
  fs::path drive = dir / "okul";
  std::string err;  // stderr of the last command

  // The test's name as a file name ("Kinds/EveryKind.Pages/3" has slashes).
  static std::string TestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = DERSOVA_BINARY_DIR;
    ASSERT_EQ(std::system((bin + "/gen_term --drive '" + drive.string() + "' --teachers 60 --year 2026 >/dev/null").c_str()), 0);
    ASSERT_EQ(Cli("recalc"), 0) << err;
  }
  void TearDown() override { fs::remove_all(dir); }

  // dersova-cli on the school; returns the exit code, stderr in err.
  int Cli(const std::string& args, const std::string& env = "") {
    const fs::path errFile = dir / "err.txt";
    const std::string cmd = env + " " + std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + drive.string() +
                            "' " + args + " > /dev/null 2> '" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace dersova::test
