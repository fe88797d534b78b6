// What a log entry costs the caller: posting beside formatting alone. The ratio
// BM_PostLine / BM_FormatLine shows what the hand-over adds to the formatting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "store/LogWriter.h"

namespace fs = std::filesystem;
using namespace dersova;

namespace {

const char* kText = "Clicked Kaydet (btnSave) button on form ProgForm";

void BM_FormatLine(benchmark::State& state) {
  for (auto _ : state) {
    std::string line = Utf8ToUtf16Le(FormatLogLine("Dersova", "1.0.0.0", CurrentThreadId(),
                                                   std::chrono::system_clock::now(), "TMainForm.appEvntMsg", kText));
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatLine);

void BM_PostLine(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("dersova_logbench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    TMyLogManager log(LogOptions{"Dersova", "1.0.0.0", dir, dir});
    for (auto _ : state) log.WriteLog("TMainForm", "appEvntMsg", kText);
    log.Flush();  // after the timed loop: the writer's disk time is not the caller's
  }
  fs::remove_all(dir);
  state.SetItemsProcessed(state.iterations());
}
// Bounded so that the writer keeps up and no entry is dropped by a full queue.
BENCHMARK(BM_PostLine)->Iterations(200000);

}  // namespace

BENCHMARK_MAIN();
