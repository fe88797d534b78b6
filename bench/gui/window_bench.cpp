// The window's start and its activation on a generated school, as the user meets them.
//   window_bench --drive DIR [--runs N]   (DIR made by gen_term; run under Xvfb)
//   window_bench --bare [--hold]           the bare window alone (--hold: it stays)
// Start: paired runs of three whole processes, medians of wall time and resident memory:
// a bare Qt window of the window's size shown and painted (this binary with --bare), a cat
// of the term's files, and dersova itself up to its term loaded and its window painted
// (DERSOVA_BENCH_EXIT_AFTER_START). Goal: dersova <= 2 x (bare + cat), resident <= 1.2 x
// bare plus what the window shows.
// Activation: the main window activated again with nothing changed, in this process,
// median of N x 20 activations (goal <= 20 ms), beside one full read of the term.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "store/Calendar.h"
#include "store/TermStore.h"
#include "widgets/Style.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace dersova;
using Clock = std::chrono::steady_clock;

namespace {

long ResidentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

int Bare(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.setWindowTitle("Dersova");
  w.setFixedSize(870, 680);
  w.show();
  QApplication::processEvents();
  (void)w.grab();
  std::printf("%ld\n", ResidentKilobytes());
  std::fflush(stdout);
  if (argc > 2 && std::strcmp(argv[2], "--hold") == 0) ::pause();  // to look at its /proc/PID/smaps
  std::_Exit(0);
}

struct Run {
  double ms = 0;
  long kb = 0;
};

// Runs argv to its end; its stdout's first number is its resident memory (kB).
Run Spawn(const std::vector<std::string>& args, bool probe) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) std::exit(1);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, probe ? out[1] : ::open("/dev/null", O_WRONLY), 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (probe) env.emplace_back("DERSOVA_BENCH_EXIT_AFTER_START=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  ::close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  int status = 0;
  ::waitpid(pid, &status, 0);
  Run r;
  r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  ::close(out[0]);
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with %d\n", argv[0], status);
    std::exit(1);
  }
  r.kb = probe ? std::atol(text.c_str()) : 0;
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare(argc, argv);
  std::string drive;
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--drive") == 0) drive = argv[++i];
    else if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[++i]));
  }
  if (drive.empty()) {
    std::fprintf(stderr, "kullanım: window_bench --drive KLASÖR [--runs N]\n");
    return 2;
  }
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path dersova = self.parent_path() / "dersova";
  {
    // Signed in already, so that no password dialog waits in the runs.
    TIOObj io(drive);
    io.Mode = OpenMode::Existing;
    io.OpenTerm();
    io.GlobalData.SessionOpen = 1;
    io.SaveGlobal();
  }
  std::vector<std::string> cat = {"/bin/cat"};
  {
    TIOObj io(drive);
    io.Mode = OpenMode::ReadOnly;
    io.TeacherRecordsWanted = false;
    io.OpenTerm();
    for (const auto& e : fs::directory_iterator(io.TermFolder))
      if (e.path().extension() == ".fr2") cat.push_back(e.path().string());
  }
  std::vector<double> bare, catMs, start, bareKb, startKb;
  for (int i = 0; i < runs; ++i) {
    const Run b = Spawn({self.string(), "--bare"}, true);
    const Run c = Spawn(cat, false);
    const Run d = Spawn({dersova.string(), "--drive", drive}, true);
    bare.push_back(b.ms);
    catMs.push_back(c.ms);
    start.push_back(d.ms);
    bareKb.push_back(static_cast<double>(b.kb));
    startKb.push_back(static_cast<double>(d.kb));
  }
  const double b = Median(bare), c = Median(catMs), d = Median(start);
  std::printf("%-34s %9.1f ms\n", "bare Qt window (process)", b);
  std::printf("%-34s %9.1f ms\n", "cat of the term", c);
  std::printf("%-34s %9.1f ms\n", "dersova: exec -> term loaded", d);
  std::printf("%-34s %9.2f x   (goal <= 2)\n", "dersova / (bare + cat)", d / (b + c));
  std::printf("%-34s %9.0f kB / %.0f kB = %.2f x bare\n", "resident, dersova / bare", Median(startKb),
              Median(bareKb), Median(startKb) / Median(bareKb));
  std::fflush(stdout);

  // Activations in this process.
  QApplication app(argc, argv);
  ApplyDersovaStyle(app);
  TIOObj io(drive);
  MainFormOptions o;
  TMainForm w(io, MakeShellHooks(), o);
  w.show();
  w.Activate();
  QApplication::processEvents();
  std::vector<double> act;
  for (int i = 0; i < runs * 20; ++i) {
    const auto t0 = Clock::now();
    w.Activate();
    act.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const auto t0 = Clock::now();
  io.OpenTerm();
  const double full = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("%-34s %9.2f ms   (goal <= 20; a full read of the term: %.1f ms)\n",
              "activation, nothing changed", Median(act), full);
  std::fflush(stdout);
  std::_Exit(0);
}
