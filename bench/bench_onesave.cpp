// Saving a 2000-teacher term after one teacher's timesheet changed (what closing the
// timesheet window does), beside a whole rewrite of the same term (`resave`), in one run:
// medians of paired runs of wall time and of the bytes the process wrote (write calls and
// what reached the disk, from /proc/self/io), with the program's own flushes.
//
//   bench_onesave [--drive DIR] [--runs N]   (DIR made by gen_term; else one is generated
//                                             beside the binary: gen_term --teachers 2000 --seed 7)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "store/TermStore.h"

using namespace dersova;

namespace {

struct IoCount {
  long long wchar = 0, writeBytes = 0;
};

IoCount ReadIo() {
  IoCount c;
  std::ifstream in("/proc/self/io");
  std::string key;
  long long v = 0;
  while (in >> key >> v) {
    if (key == "wchar:") c.wchar = v;
    if (key == "write_bytes:") c.writeBytes = v;
  }
  return c;
}

struct Sample {
  double ms;
  long long wchar, writeBytes;
};

template <typename F>
Sample Measure(F&& f) {
  const IoCount a = ReadIo();
  const auto t0 = std::chrono::steady_clock::now();
  f();
  const auto t1 = std::chrono::steady_clock::now();
  const IoCount b = ReadIo();
  return {std::chrono::duration<double, std::milli>(t1 - t0).count(), b.wchar - a.wchar, b.writeBytes - a.writeBytes};
}

template <typename Get>
double Median(std::vector<Sample> v, Get get) {
  std::vector<double> x;
  for (const auto& s : v) x.push_back(static_cast<double>(get(s)));
  std::sort(x.begin(), x.end());
  return x[x.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--drive") == 0) drive = argv[i + 1];
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  std::string made;
  if (drive.empty()) {
    char tmpl[] = "/tmp/dersova-onesave-XXXXXX";
    made = drive = mkdtemp(tmpl);
    const std::string gen = fs::read_symlink("/proc/self/exe").parent_path() / "gen_term";
    if (std::system((gen + " --drive " + drive + " --teachers 2000 --seed 7 >/dev/null").c_str()) != 0) {
      std::fprintf(stderr, "gen_term failed\n");
      return 1;
    }
  }
  // As a writing command opens the term: the lists stay in the files' pages.
  TIOObj io{fs::path(drive)};
  io.Mode = OpenMode::Existing;
  io.OpenTerm();
  const int teachers = io.Teachers.Count();
  long long termBytes = 0;
  for (const char* f : {"teacher.fr2", "month.fr2", "macro.fr2", "holiday.fr2", "option.fr2"})
    termBytes += static_cast<long long>(fs::file_size(io.TermFile(f)));
  io.RewriteAll();  // both start from the program's own files, mapped again
  std::vector<Sample> one, whole;
  for (int r = 0; r < runs; ++r) {
    // One teacher's timesheet: a few hours of one day, as a click in the window changes it.
    TeacherType& t = io.Teachers[(r * 397) % teachers];
    for (int h = 1; h <= 3; ++h) t.Hour(60 + r, h).Counts[0] ^= 1;
    one.push_back(Measure([&] { io.SaveAll(); }));
    whole.push_back(Measure([&] { io.RewriteAll(); }));
  }
  const double a = Median(one, [](const Sample& s) { return s.ms; });
  const double b = Median(whole, [](const Sample& s) { return s.ms; });
  std::printf("term: %d teachers, %.1f MB of term files; medians of %d paired runs\n", teachers, termBytes / 1e6, runs);
  std::printf("%-28s %10s %14s %14s\n", "", "wall ms", "write() bytes", "disk bytes");
  std::printf("%-28s %10.1f %14.0f %14.0f\n", "one teacher changed, SaveAll", a,
              Median(one, [](const Sample& s) { return s.wchar; }),
              Median(one, [](const Sample& s) { return s.writeBytes; }));
  std::printf("%-28s %10.1f %14.0f %14.0f\n", "every file again (resave)", b,
              Median(whole, [](const Sample& s) { return s.wchar; }),
              Median(whole, [](const Sample& s) { return s.writeBytes; }));
  std::printf("ratio one teacher / resave: %.3f\n", a / b);
  if (!made.empty()) {
    std::error_code ec;
    fs::remove_all(made, ec);
  }
  return 0;
}
