#pragma once
// Runs the built dersova-cli as its own process, as a script or cron would, with stdout
// and stderr kept apart.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "store/FileIo.h"

namespace dersova::test {

struct CliRun {
  int rc = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadPipe(const std::string& cmd, int* rc = nullptr) {
  std::string text;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int st = pclose(p);
  if (rc) *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

// args are given to the shell as they are (quote paths with Quote); prefix goes before
// the program (environment settings, "cd DIR &&").
inline CliRun Cli(const std::string& args, const std::string& prefix = "") {
  static int counter = 0;
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() /
      ("dersova-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  CliRun r;
  r.out = ReadPipe(prefix + " " + Quote(std::string(DERSOVA_BINARY_DIR) + "/dersova-cli") + " " + args + " 2>" +
                       Quote(errFile.string()),
                   &r.rc);
  std::error_code ec;
  if (std::filesystem::exists(errFile, ec)) r.err = ReadWholeFile(errFile);
  std::filesystem::remove(errFile, ec);
  return r;
}

// Whether text is one JSON document (Python's parser, not ours, decides).
inline bool IsJson(const std::string& text) {
  const std::filesystem::path f = std::filesystem::temp_directory_path() /
                                  ("dersova-cli-json-" + std::to_string(::getpid()));
  WriteFileAtomic(f, text);
  int rc = -1;
  ReadPipe("/usr/bin/python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' " +
               Quote(f.string()) + " 2>/dev/null",
           &rc);
  std::error_code ec;
  std::filesystem::remove(f, ec);
  return rc == 0;
}

}  // namespace dersova::test
