// Opening the timesheet view of a whole school, and a filter click in it, beside
// the weekly calculation of the same school over the same month (the work the
// workspace does after every settings dialog). The ratios are what matter.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/OptionDefaults.h"
#include "workspace/PuanView.h"

namespace {

using namespace dersova;

constexpr int kTeachers = 2000;
constexpr int kWeeks = 5;
constexpr int kFirstDay = 8;  // the month runs over term weeks 2..6

// 2000 teachers with about 27 lessons, a guidance lesson and a duty a week.
struct School {
  School() : io("/nonexistent-dersova-bench"), e(io) {
    SetOptionDefaults(io.Options);
    io.TermBaseDate = TermBaseDateOf(2024);
    for (int f = 0; f < kPayDefs; ++f) {
      io.Options.PeriodStart[f] = TermDayToDate(io.TermBaseDate, kFirstDay + 1);
      io.Options.PeriodEnd[f] = TermDayToDate(io.TermBaseDate, kFirstDay + 7 * kWeeks - 4);
    }
    unsigned seed = 12345;
    auto rnd = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int i = 0; i < kTeachers; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      r->personel = static_cast<Byte>(1 + i % 4);
      const int t = io.Teachers.AddOwned(std::move(r)).No;
      for (int w = 0; w < kWeeks; ++w) {
        const int monday = kFirstDay + 7 * w;
        for (int wd = 0; wd < 5; ++wd)
          for (int h = 1; h <= 6; ++h)
            if (rnd(10) != 0) SetHour(e, t, monday + wd, h, 1, 1);
        SetHour(e, t, monday + 1 + rnd(3), 7, 2, 1);
        SetHour(e, t, monday + rnd(5), 8, 23, 1);
      }
    }
    e.IgnorePeriods = true;
    e.RecalcWeeks = kWeeks;
    e.Calc.RecalculateAll(kFirstDay);
    rows = AllTeacherNumbers(io);
    defLists = TeacherDefLists(e, rows, kFirstDay, kFirstDay + 7 * kWeeks - 1);
  }
  TIOObj io;
  Engine e;
  std::vector<int> rows;
  std::vector<DefList> defLists;
};

School& TheSchool() {
  static School s;
  return s;
}

void BM_RecalculateAll(benchmark::State& state) {
  School& s = TheSchool();
  s.e.IgnorePeriods = true;
  for (auto _ : state) s.e.Calc.RecalculateAll(kFirstDay);
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

void BM_ViewOpen(benchmark::State& state) {
  School& s = TheSchool();
  for (auto _ : state) {
    TPuanView v(s.e);
    v.Open(s.rows, s.defLists);
    benchmark::DoNotOptimize(v.rows.data());
    v.Close();
  }
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

// Ticking "Ücretli" in an open view.
void BM_ViewFilterClick(benchmark::State& state) {
  School& s = TheSchool();
  TPuanView v(s.e);
  v.Open(s.rows, s.defLists);
  for (auto _ : state) {
    v.filter.status[2] = !v.filter.status[2];
    v.Rebuild();
    benchmark::DoNotOptimize(v.rows.data());
  }
  v.Close();
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFilterClick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
