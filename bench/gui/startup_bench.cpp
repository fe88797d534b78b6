// Start-up to the end of the first activation, beside a bare Qt window of the same
// size shown in the same process. The ratio BM_DersovaStart / BM_BareWindow is the cost
// of the program's own start (forms, term load, activation) over Qt's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "shell/forms/MainForm.h"
#include "store/Calendar.h"
#include "widgets/Style.h"

namespace fs = std::filesystem;
using namespace dersova;

namespace {

fs::path gDrive;

void BM_BareWindow(benchmark::State& state) {
  for (auto _ : state) {
    QWidget w;
    w.setWindowTitle("Dersova");
    w.setFixedSize(870, 680);
    w.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());  // painted once, as a shown window is
  }
}
BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond);

void BM_DersovaStart(benchmark::State& state) {
  for (auto _ : state) {
    TIOObj io(gDrive);
    MainFormOptions o;
    o.Today = [] { return MakeDate(2026, 9, 5); };
    TMainForm w(io, MakeShellHooks(), o);
    w.show();
    w.Activate();  // the term is set up and signed in: no dialog waits
    QApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());
  }
}
BENCHMARK(BM_DersovaStart)->Unit(benchmark::kMillisecond);

// A drive with a term of 40 teachers, the institution code set and the session open.
void PrepareDrive() {
  gDrive = fs::temp_directory_path() / ("dersova_startbench_" + std::to_string(::getpid()));
  fs::remove_all(gDrive);
  fs::create_directories(gDrive);
  TIOObj io(gDrive);
  io.OpenTerm(MakeDate(2026, 9, 5));
  io.Progs.Find(1)->Kurum_Kodu.Set("974512");
  io.GlobalData.SessionOpen = 1;
  for (int i = 0; i < 40; ++i) {
    auto t = std::make_unique<TeacherType>();  // 282 KB: not on the stack
    NewRecord(io.Teachers, *t);
    t->Name.Set("ÖĞRETMEN " + std::to_string(i));
    io.Teachers.AddRecord(*t);
  }
  io.SaveAll();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ApplyDersovaStyle(app);
  PrepareDrive();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(gDrive);
  return 0;
}
