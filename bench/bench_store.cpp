// Opening and saving a 2000-teacher term, each beside the plain read / plain write
// (with the same flush) of the same bytes. Peak memory of an open term is measured
// in a fresh process and reported as a ratio to the size of the term's files.
//
//   bench_store [--teachers N] [benchmark flags]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermStore.h"

using namespace dersova;

namespace {

fs::path gDrive;
int gTeachers = 2000;
std::vector<fs::path> gFiles;

// A term with gTeachers teachers whose timesheets hold lessons on school days.
void MakeTerm() {
  char tmpl[] = "/tmp/dersova-bench-XXXXXX";
  gDrive = mkdtemp(tmpl);
  TIOObj io(gDrive);
  io.OpenTerm(MakeDate(2024, 10, 1));
  std::mt19937 rng(7);
  for (int n = 0; n < gTeachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set("ÖĞRETMEN " + std::to_string(n));
    for (int d = 8; d <= 300; ++d)
      if ((d - 1) % 7 < 5)
        for (int h = 1; h <= 8; ++h)
          if (rng() % 3 != 0) {
            t->Hour(d, h).Counts[0] = 1;
            t->Hour(d, h).Counts[2] = 1;
          }
    io.Teachers.AddOwned(std::move(t));
  }
  io.SaveAll();
  gFiles = {io.DataRoot / "prog.fr2",          io.TermFolder / "option.fr2", io.TermFolder / "month.fr2",
            io.TermFolder / "teacher.fr2",     io.TermFolder / "macro.fr2",  io.TermFolder / "holiday.fr2",
            gDrive / "Ordema" / "global.prg"};
}

// The floor: read() into buffers that already exist (allocation and page faults
// excluded), so the ratio shows everything opening adds.
void PlainReadInto(const fs::path& p, std::string& buf) {
  int fd = ::open(p.c_str(), O_RDONLY);
  size_t off = 0;
  while (off < buf.size()) {
    ssize_t n = ::read(fd, buf.data() + off, buf.size() - off);
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  ::close(fd);
}

size_t TotalSize() {
  size_t s = 0;
  for (auto& f : gFiles) s += fs::file_size(f);
  return s;
}

void BM_PlainRead(benchmark::State& state) {
  const size_t total = TotalSize();
  std::vector<std::string> bufs;
  for (auto& f : gFiles) bufs.emplace_back(fs::file_size(f), '\0');
  for (auto _ : state) {
    for (size_t i = 0; i < gFiles.size(); ++i) PlainReadInto(gFiles[i], bufs[i]);
    benchmark::DoNotOptimize(bufs.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

void BM_OpenTerm(benchmark::State& state) {
  const size_t total = TotalSize();
  // One store reopened again and again, as every activation of the main window does.
  TIOObj io(gDrive);
  io.OpenTerm();
  for (auto _ : state) {
    io.OpenTerm();
    benchmark::DoNotOptimize(io.Teachers.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

void BM_PlainWrite(benchmark::State& state) {
  std::vector<std::string> bufs;
  for (auto& f : gFiles) bufs.push_back(ReadWholeFile(f));
  const fs::path out = gDrive / "plain.out";
  for (auto _ : state) {
    for (auto& b : bufs) {
      int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      size_t off = 0;
      while (off < b.size()) {
        ssize_t n = ::write(fd, b.data() + off, b.size() - off);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
      ::fsync(fd);
      ::close(fd);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize()));
}

void BM_SaveAll(benchmark::State& state) {
  TIOObj io(gDrive);
  io.OpenTerm();
  for (auto _ : state) io.SaveAll();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize()));
}

// Peak memory of a fresh process that only opens the term.
void ReportPeakMemory(const char* self) {
  pid_t pid = fork();
  if (pid == 0) {
    execl(self, self, "--open-only", gDrive.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  const double peak = static_cast<double>(ru.ru_maxrss) * 1024.0;
  const double files = static_cast<double>(TotalSize());
  std::printf("peak memory of an open term: %.1f MB for %.1f MB of files (ratio %.3f)\n", peak / 1e6, files / 1e6,
              peak / files);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open-only") == 0) {
    TIOObj io{fs::path(argv[2])};
    io.OpenTerm();
    return io.Teachers.Empty() ? 1 : 0;
  }
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--teachers") == 0 && i + 1 < argc) {
      gTeachers = std::atoi(argv[++i]);
      continue;
    }
    rest.push_back(argv[i]);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  MakeTerm();
  ReportPeakMemory("/proc/self/exe");
  benchmark::RegisterBenchmark("PlainRead", BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("OpenTerm", BM_OpenTerm)->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("PlainWrite", BM_PlainWrite)->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RegisterBenchmark("SaveAll", BM_SaveAll)->Unit(benchmark::kMillisecond)->MinTime(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDrive, ec);
  return 0;
}
