#pragma once
// A fresh folder per test, removed afterwards, and whole-file helpers.
#include <gtest/gtest.h>
#include <sodium.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "store/FileIo.h"

namespace dersova::testing {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "dersova-backup-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A passphrase made for the run: no test holds a built-in one.
inline std::string RunPassphrase() {
  unsigned char b[12];
  randombytes_buf(b, sizeof b);
  char hex[sizeof b * 2 + 1];
  return sodium_bin2hex(hex, sizeof hex, b, sizeof b);
}

inline void WriteFile(const fs::path& p, const std::string& bytes) { WriteFileAtomic(p, bytes); }
inline std::string ReadFile(const fs::path& p) { return ReadWholeFile(p); }

// Names in a folder, for spotting leftover temporary files.
inline std::vector<std::string> FolderNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace dersova::testing
