// Pack and unpack of a large term beside gzip -1, gzip -9, zlib's level 9 in one stream
// and gzip -d of the same bytes, in the same run, with the sizes; the archive's deflate
// encoder alone beside zlib's level 1, both on one thread. The term is written by
// gen_term (built beside this program); DERSOVA_BENCH_TEACHERS sets the teacher count
// (default 2000, the largest list).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "archive/BackObj.h"
#include "archive/DeflateSegment.h"
#include "store/FileIo.h"
#include "store/TermStore.h"

namespace {

using namespace dersova;

struct Setup {
  fs::path root;
  std::unique_ptr<TIOObj> io;
  fs::path content;  // the archive's uncompressed content as one plain file, for gzip
  fs::path archive;
  long long bytes = 0;

  Setup() {
    std::string tmpl = (fs::temp_directory_path() / "dersova-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    root = tmpl;
    const char* env = std::getenv("DERSOVA_BENCH_TEACHERS");
    const int teachers = env ? std::atoi(env) : 2000;
    fs::create_directory(root / "drive");
    const fs::path gen = fs::read_symlink("/proc/self/exe").parent_path() / "gen_term";
    const std::string cmd = "'" + gen.string() + "' --drive '" + (root / "drive").string() +
                            "' --teachers " + std::to_string(teachers) + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", cmd.c_str());
      std::exit(1);
    }
    io = std::make_unique<TIOObj>(root / "drive");
    io->OpenTerm();
    TBackObj b;
    b.SetDataFiles(io->TermFolder);
    b.WriteSizeTable();
    archive = root / "term.zip";
    b.Pack(archive);
    content = root / "content.bin";
    WriteFileAtomic(content, [&](const BlockSink& sink) {
      for (const char* n : {"sizes.fr2", "option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"}) {
        const std::string s = ReadWholeFile(io->TermFile(n));
        sink(s.data(), s.size());
        bytes += static_cast<long long>(s.size());
      }
    });
    std::fprintf(stderr, "term: %d teachers, %lld bytes, archive %lld bytes\n", teachers, bytes,
                 static_cast<long long>(fs::file_size(archive)));
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Setup& S() {
  static Setup s;
  return s;
}

void Shell(benchmark::State& state, const std::string& cmd) {
  if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
}

// CPU seconds of this process (every thread) and of the children it waited for.
double ProcessCpu() {
  double s = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    s += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  return s;
}

// Without the segment cache: the first backup of a term, or one after teachers were added.
void BM_Pack(benchmark::State& state) {
  const double cpu0 = ProcessCpu();
  for (auto _ : state) {
    TBackObj b;
    b.SetDataFiles(S().io->TermFolder);
    b.PackCache.clear();
    b.WriteSizeTable();
    b.Pack(S().root / "pack.zip");
  }
  state.counters["cpu_s"] = (ProcessCpu() - cpu0) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

// The daily backup at a close after one teacher's timesheet changed: the unchanged
// segments come from the cache of the previous backup.
void BM_PackOneTeacherChanged(benchmark::State& state) {
  auto pack = [] {
    TBackObj b;
    b.SetDataFiles(S().io->TermFolder);
    b.WriteSizeTable();
    b.Pack(S().root / "warm.zip");
  };
  pack();  // the previous close's backup
  const fs::path teachers = S().io->TermFile("teacher.fr2");
  const long long count = static_cast<long long>(fs::file_size(teachers) / sizeof(TeacherType));
  long long k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = ReadWholeFile(teachers);
    if (count > 0) bytes[static_cast<size_t>((k++ % count) * sizeof(TeacherType) + 5000)] ^= 0x01;
    WriteFileAtomic(teachers, bytes);
    state.ResumeTiming();
    pack();
  }
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

void BM_Gzip1(benchmark::State& state) {
  const std::string cmd = "gzip -1 -c '" + S().content.string() + "' > '" + (S().root / "content1.gz").string() + "'";
  const double cpu0 = ProcessCpu();
  for (auto _ : state) Shell(state, cmd);
  state.counters["cpu_s"] = (ProcessCpu() - cpu0) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

// The archive's encoder alone, on one thread: the content cut as the archive cuts it, each
// 1 MB segment with the 32 KB before it as its window.
void BM_DeflateSegments(benchmark::State& state) {
  const std::string content = ReadWholeFile(S().content);
  const auto* data = reinterpret_cast<const unsigned char*>(content.data());
  std::string out;
  for (auto _ : state) {
    size_t at = 0, total = 0;
    do {
      const size_t len = std::min<size_t>(1 << 20, content.size() - at), dict = std::min<size_t>(at, 32768);
      out.clear();
      DeflateSegment(data + at - dict, dict, dict + len, at + len == content.size(), out);
      total += out.size();
      at += len;
    } while (at < content.size());
    state.counters["bytes_out"] = static_cast<double>(total);
  }
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

// One zlib stream at level, one thread.
void ZlibOneStream(benchmark::State& state, int level) {
  const std::string content = ReadWholeFile(S().content);
  for (auto _ : state) {
    uLongf n = compressBound(content.size());
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(content.data()), content.size(),
              level);
    state.counters["bytes_out"] = static_cast<double>(n);
  }
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

void BM_Zlib1(benchmark::State& state) { ZlibOneStream(state, 1); }

// The archive as it was written before: one zlib stream, level 9, one thread.
void BM_PackOneStream(benchmark::State& state) { ZlibOneStream(state, 9); }

void BM_Gzip9(benchmark::State& state) {
  const std::string cmd = "gzip -9 -c '" + S().content.string() + "' > '" + (S().root / "content.gz").string() + "'";
  for (auto _ : state) Shell(state, cmd);
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

void BM_Unpack(benchmark::State& state) {
  for (auto _ : state) {
    TBackObj b;
    b.SetDataFiles(S().io->TermFolder);
    b.Unpack(S().archive);
  }
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

void BM_GzipD(benchmark::State& state) {
  const std::string gz = (S().root / "content.gz").string();
  Shell(state, "gzip -9 -c '" + S().content.string() + "' > '" + gz + "'");
  const std::string cmd = "gzip -d -c '" + gz + "' > '" + (S().root / "content.out").string() + "'";
  for (auto _ : state) Shell(state, cmd);
  state.SetBytesProcessed(state.iterations() * S().bytes);
}

BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PackOneTeacherChanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PackOneStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Gzip1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Gzip9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_GzipD)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DeflateSegments)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Zlib1)->Unit(benchmark::kMillisecond)->Iterations(2);

// Prints the ratios to the gzip baselines after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
      cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
      if (const auto c = r.counters.find("cpu_s"); c != r.counters.end()) processCpu_[r.benchmark_name()] = c->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* a, const char* b) {
      const auto x = Find(a), y = Find(b);
      if (x > 0 && y > 0) std::printf("%s / %s = %.2f\n", a, b, x / y);
    };
    ratio("BM_Pack", "BM_Gzip9");
    ratio("BM_Pack", "BM_Gzip1");
    ratio("BM_Pack", "BM_PackOneStream");
    ratio("BM_PackOneTeacherChanged", "BM_PackOneStream");
    ratio("BM_PackOneTeacherChanged", "BM_Gzip1");
    // The pack's threads and gzip's process, in CPU seconds (steadier on a busy machine).
    const auto packCpu = Find("BM_Pack", processCpu_), gzipCpu = Find("BM_Gzip1", processCpu_);
    if (packCpu > 0 && gzipCpu > 0) std::printf("BM_Pack / BM_Gzip1, CPU = %.2f\n", packCpu / gzipCpu);
    const auto ours = Find("BM_DeflateSegments", cpu_), zlib1 = Find("BM_Zlib1", cpu_);
    if (ours > 0 && zlib1 > 0) std::printf("BM_DeflateSegments / BM_Zlib1, CPU = %.2f\n", ours / zlib1);
    auto size = [&](const char* what, const fs::path& p) {
      std::error_code ec;
      std::printf("%-28s %12lld bytes\n", what, static_cast<long long>(fs::file_size(p, ec)));
    };
    size("archive (Pack)", S().root / "pack.zip");
    size("archive (one teacher changed)", S().root / "warm.zip");
    size("gzip -9", S().root / "content.gz");
    size("gzip -1", S().root / "content1.gz");
    std::error_code ec;
    const auto packed = fs::file_size(S().root / "pack.zip", ec), nine = fs::file_size(S().root / "content.gz", ec);
    if (!ec && nine > 0)
      std::printf("archive size / gzip -9 size = %.3f\n", static_cast<double>(packed) / static_cast<double>(nine));
    ratio("BM_Unpack", "BM_GzipD");
  }

 private:
  double Find(const std::string& prefix) const { return Find(prefix, seconds_); }
  // The benchmark's run, or with --benchmark_repetitions its median (not its mean, spread or cv).
  static double Find(const std::string& prefix, const std::map<std::string, double>& in) {
    double plain = 0;
    for (const auto& [name, t] : in) {
      if (name != prefix && name.rfind(prefix + "/", 0) != 0) continue;
      if (name.size() >= 7 && name.compare(name.size() - 7, 7, "_median") == 0) return t;
      const bool aggregate = name.find("_mean") != std::string::npos || name.find("_stddev") != std::string::npos ||
                             name.find("_cv") != std::string::npos;
      if (!aggregate && plain == 0) plain = t;
    }
    return plain;
  }
  std::map<std::string, double> seconds_, cpu_, processCpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  S();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
