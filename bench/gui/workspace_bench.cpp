// The timesheet workspace with 500 teachers: opening it, and one F9 keystroke
// (recalculation plus the repaint of what is visible), each beside the engine's
// RecalculateFrom of the same teacher measured in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/Timesheet.h"
#include "common/OctoberSchool.h"
#include "widgets/CellGrid.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

// The October school with a timetable of lessons and duties for every teacher.
struct School : test::OctoberSchool {
  int p_x1 = 0;
  explicit School(int teachers) : OctoberSchool(0) {
    p_x1 = Day(9, 30);
    for (int n = 0; n < teachers; ++n) {
      const int no = AddTeacher("ÖĞRETMEN " + std::to_string(n + 1));
      for (int d = p_x1; d < p_x1 + 35; ++d)
        if (DayWeekday(d) <= 5) {
          for (int h = 1; h <= 6; ++h)
            if ((d + h + n) % 5 != 0) SetHour(e, no, d, h, 1, 1);
          if ((d + n) % 5 == 0) SetHour(e, no, d, 8, 23, 1);
        }
    }
    e.IgnorePeriods = true;
    e.RecalcWeeks = 5;
    e.Calc.RecalculateAll(p_x1);
  }
};

School* gSchool = nullptr;

void BM_RecalculateFrom(benchmark::State& state) {
  Engine& e = gSchool->e;
  for (auto _ : state) e.Calc.RecalculateFrom(1, gSchool->p_x1);
}

void BM_OpenWorkspace(benchmark::State& state) {
  TPuantageForm f(gSchool->e);
  f.show();
  for (auto _ : state) {
    f.Prepare();
    benchmark::DoNotOptimize(f.grab());  // paints what is on screen
  }
}

void BM_F9Keystroke(benchmark::State& state) {
  TPuantageForm f(gSchool->e);
  f.Prepare();
  f.show();
  f.grab();
  f.WeekGrid->setCurrentIndex(f.WeekGrid->Model()->index(0, 7));
  for (auto _ : state) {
    QTest::keyClick(f.WeekGrid, Qt::Key_F9);
    benchmark::DoNotOptimize(f.grab());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gSchool = new School(500);
  benchmark::RegisterBenchmark("RecalculateFrom", BM_RecalculateFrom)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenWorkspace", BM_OpenWorkspace)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("F9Keystroke", BM_F9Keystroke)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gSchool;
  return 0;
}
