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
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "workspace/forms/CellGrid.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

struct School {
  fs::path dir;
  std::unique_ptr<TIOObj> io;
  std::unique_ptr<Engine> e;
  int p_x1 = 0;
};

School* gSchool = nullptr;

School* MakeSchool(int teachers) {
  auto* s = new School;
  char tmpl[] = "/tmp/dersova-wsbench-XXXXXX";
  s->dir = mkdtemp(tmpl);
  s->io = std::make_unique<TIOObj>(s->dir);
  TIOObj& io = *s->io;
  io.OpenTerm(MakeDate(2024, 10, 1));
  MonthType m;
  NewRecord(io.Months, m);
  m.Name.Set("EKİM");
  m.Current = 1;
  for (int f = 0; f < kPayDefs; ++f) {
    m.pl_d1[f] = MakeDate(2024, 10, 1);
    m.pl_d2[f] = MakeDate(2024, 10, 31);
  }
  io.Months.AddRecord(m);
  DetermineCurrentMonth(io);
  s->e = std::make_unique<Engine>(io);
  Engine& e = *s->e;
  const int first = DateToTermDay(io.TermBaseDate, MakeDate(2024, 9, 30));
  s->p_x1 = first;
  for (int n = 0; n < teachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set("ÖĞRETMEN " + std::to_string(n + 1));
    const int no = io.Teachers.AddOwned(std::move(t)).No;
    for (int d = first; d < first + 35; ++d)
      if (DayWeekday(d) <= 5) {
        for (int h = 1; h <= 6; ++h)
          if ((d + h + n) % 5 != 0) SetHour(e, no, d, h, 1, 1);
        if ((d + n) % 5 == 0) SetHour(e, no, d, 8, 23, 1);
      }
  }
  e.IgnorePeriods = true;
  e.RecalcWeeks = 5;
  e.Calc.RecalculateAll(first);
  return s;
}

void BM_RecalculateFrom(benchmark::State& state) {
  Engine& e = *gSchool->e;
  for (auto _ : state) e.Calc.RecalculateFrom(1, gSchool->p_x1);
}

void BM_OpenWorkspace(benchmark::State& state) {
  TPuantageForm f(*gSchool->e);
  f.show();
  for (auto _ : state) {
    f.Prepare();
    benchmark::DoNotOptimize(f.grab());  // paints what is on screen
  }
}

void BM_F9Keystroke(benchmark::State& state) {
  TPuantageForm f(*gSchool->e);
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
  gSchool = MakeSchool(500);
  benchmark::RegisterBenchmark("RecalculateFrom", BM_RecalculateFrom)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("OpenWorkspace", BM_OpenWorkspace)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("F9Keystroke", BM_F9Keystroke)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gSchool->dir, ec);
  return 0;
}
