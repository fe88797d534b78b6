// The holiday calendar's day colours for a whole school: one pass over the
// teachers beside the per-day lookup through the first teacher with a holiday
// (the baseline). Most days have no holiday, so the lookup walks every teacher
// for them. Compare the two times: the ratio is what matters.
#include <benchmark/benchmark.h>

#include <memory>

#include "refdata/HolidayCalendar.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace {

using namespace dersova;

constexpr int kTeachers = 1000;

struct School {
  School() : io("/nonexistent-dersova-bench") {
    io.TermBaseDate = TermBaseDateOf(2024);
    for (int i = 0; i < kTeachers; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      io.Teachers.AddOwned(std::move(r));
    }
    // About twenty holidays a year, given to every teacher.
    for (int d = 30; d <= 400; d += 19)
      for (auto& t : io.Teachers) t->Day(d).DayHoliday = static_cast<Byte>(1 + d % 7);
  }
  TIOObj io;
};

School& TheSchool() {
  static School s;
  return s;
}

void BM_PerDayLookup(benchmark::State& state) {
  const TeacherList& teachers = TheSchool().io.Teachers;
  for (auto _ : state) {
    HolidayDays days{};
    for (int d = 1; d <= kTermDays; ++d) days[d] = HolidayKindOfDay(teachers, d);
    benchmark::DoNotOptimize(days);
  }
}
BENCHMARK(BM_PerDayLookup)->Unit(benchmark::kMillisecond);

void BM_CollectHolidayDays(benchmark::State& state) {
  const TeacherList& teachers = TheSchool().io.Teachers;
  for (auto _ : state) benchmark::DoNotOptimize(CollectHolidayDays(teachers));
}
BENCHMARK(BM_CollectHolidayDays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
