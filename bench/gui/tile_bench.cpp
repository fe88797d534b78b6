// The "PUANTAJ HAZIRLAMA" tile on a generated school: from the click to the timesheet
// window shown and painted, beside a bare dialog of the same size shown and painted in
// the same process. The term is read into memory as the window reads it.
//   tile_bench --drive DIR [benchmark options]   (DIR made by gen_term)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "widgets/Style.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;

namespace {

Engine* gEngine = nullptr;
QSize gSize;

void BM_BareDialog(benchmark::State& state) {
  for (auto _ : state) {
    QDialog d;
    d.setWindowTitle("PUANTAJ HAZIRLAMA");
    d.resize(gSize);
    d.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(d.grab());  // painted once, as a shown window is
  }
}

// The form exists before the click (the program makes every dialog once, hidden);
// the click runs its opening steps and shows it.
void BM_TileToShown(benchmark::State& state) {
  TPuantageForm f(*gEngine);
  for (auto _ : state) {
    f.Prepare();
    f.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(f.grab());
    state.PauseTiming();
    f.hide();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string drive;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--drive") == 0 && i + 1 < argc) {
      drive = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  if (drive.empty()) {
    std::fprintf(stderr, "kullanım: tile_bench --drive KLASÖR [benchmark seçenekleri]\n");
    return 2;
  }
  int n = static_cast<int>(rest.size());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(n, rest.data());
  ApplyDersovaStyle(app);
  TIOObj io(drive);
  io.OpenTerm();
  DetermineCurrentMonth(io);
  Engine engine(io);
  gEngine = &engine;
  {
    TPuantageForm probe(engine);
    gSize = probe.size();
  }
  benchmark::Initialize(&n, rest.data());
  benchmark::RegisterBenchmark("BareDialog", BM_BareDialog)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("TileToShown", BM_TileToShown)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
