// The weekly calculation of a whole school for a five-week month, beside a plain
// pass that reads the same teachers' day entries of those weeks (the memory-bound
// floor), and the month's check ("KONTROL", `check`), which must take no longer than
// the calculation. Compare the times: the ratios are what matter, not the numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Holidays.h"
#include "engine/Timesheet.h"
#include "refdata/Tckn.h"
#include "store/Calendar.h"
#include "store/OptionDefaults.h"
#include "workspace/MonthCheck.h"

namespace {

using namespace dersova;

constexpr int kTeachers = 2000;
constexpr int kWeeks = 5;
constexpr int kFirstDay = 8;  // the month starts on the Monday of term week 2

// A school of 2000 teachers with a full timetable: about 30 lessons, two duties and
// a guidance lesson a week, some absences, a social club, and one holiday.
struct School {
  School() : io("/nonexistent-dersova-bench"), e(io) {
    SetOptionDefaults(io.Options);
    io.TermBaseDate = TermBaseDateOf(2024);
    for (int i = 0; i < kTeachers; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      r->personel = static_cast<Byte>(1 + i % 4);
      r->Id.Set(CompleteTckn(std::to_string(100000000 + 7919 * i)));
      io.Teachers.AddOwned(std::move(r));
    }
    e.IgnorePeriods = true;
    e.RecalcWeeks = 0;  // entries first, calculation in the benchmark
    unsigned seed = 12345;
    auto rnd = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (const auto& r : io.Teachers) {
      const int t = r->No;
      for (int w = 0; w < kWeeks; ++w) {
        const int monday = kFirstDay + 7 * w;
        r->Week(WeekOf(monday)).SocialClub = (t % 5 == 0) ? 1 : 0;
        for (int wd = 0; wd < 5; ++wd)
          for (int h = 1; h <= 6; ++h)
            if (rnd(10) != 0) SetHour(e, t, monday + wd, h, 1, 1);
        SetHour(e, t, monday + 1 + rnd(3), 7, 2, 1);
        SetHour(e, t, monday + rnd(5), 8, 23, 1);
        SetHour(e, t, monday + rnd(5), 9, 24, 1);
        if (rnd(8) == 0) SetHourAbsence(e, t, monday + rnd(5), 1 + rnd(6), 1 + rnd(7));
        if (rnd(40) == 0) SetDayAbsence(e, t, monday + rnd(5), 5);
      }
    }
    HolType h;
    NewRecord(io.Holidays, h);
    for (int x = 0; x < kDayHours; ++x) h.hr[x] = 1;
    h.hl[22] = 1;
    const int k = io.Holidays.AddRecord(h).no;
    THolidayObj(e).ApplyHolidayToAll(kFirstDay + 7 * 2 + 2, k);
    e.RecalcWeeks = kWeeks;
    // The month: every definition's period is the five weeks.
    for (int f = 0; f < kPayDefs; ++f) {
      io.Options.PeriodStart[f] = TermDayToDate(io.TermBaseDate, kFirstDay);
      io.Options.PeriodEnd[f] = TermDayToDate(io.TermBaseDate, kFirstDay + 7 * kWeeks - 1);
    }
  }
  TIOObj io;
  Engine e;
};

double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

School& TheSchool() {
  static School s;
  return s;
}

void BM_RecalculateAll(benchmark::State& state) {
  School& s = TheSchool();
  for (auto _ : state) s.e.Calc.RecalculateAll(kFirstDay);
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

// Reads every byte of the month's day entries of every teacher once.
void BM_ReadDayEntries(benchmark::State& state) {
  School& s = TheSchool();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const auto& r : s.io.Teachers) {
      const auto* p = reinterpret_cast<const unsigned char*>(&r->Day(kFirstDay));
      const auto* end = p + sizeof(DayEntry) * 7 * kWeeks;
      for (; p < end; ++p) sum += *p;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

// The month's check of the calculated school, as the window runs it: with the timesheet
// view's opening filter ("Kadrolu"), so the other three statuses' paid teachers are found
// left out and their month's hours counted.
void BM_MonthCheck(benchmark::State& state) {
  School& s = TheSchool();
  s.e.Calc.RecalculateAll(kFirstDay);
  const ViewFilter filter;
  int findings = 0;
  const double cpu0 = ProcessCpu();
  for (auto _ : state) findings = CheckMonth(s.io, &filter).Count();
  // Every thread's CPU time, per check: the work itself, whatever the machine's load.
  state.counters["cpu_s"] = (ProcessCpu() - cpu0) / static_cast<double>(state.iterations());
  state.counters["findings"] = findings;
  state.SetItemsProcessed(state.iterations() * kTeachers);
}

BENCHMARK(BM_ReadDayEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the check's time as a ratio to the calculation's after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // By the function's name: the check's runs are named "BM_MonthCheck/real_time".
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        seconds_[r.run_name.function_name] = r.GetAdjustedRealTime();
        // The calculation runs on one thread: its CPU time is all of it.
        const auto c = r.counters.find("cpu_s");
        cpu_[r.run_name.function_name] = c != r.counters.end() ? c->second * 1e3 : r.GetAdjustedCPUTime();
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double check = seconds_["BM_MonthCheck"], recalc = seconds_["BM_RecalculateAll"];
    if (check > 0 && recalc > 0) std::printf("BM_MonthCheck / BM_RecalculateAll = %.2f (wall time)\n", check / recalc);
    const double checkCpu = cpu_["BM_MonthCheck"], recalcCpu = cpu_["BM_RecalculateAll"];
    if (checkCpu > 0 && recalcCpu > 0)
      std::printf("BM_MonthCheck / BM_RecalculateAll = %.2f (CPU time, every thread)\n", checkCpu / recalcCpu);
  }

 private:
  std::map<std::string, double> seconds_, cpu_;  // milliseconds, as the table shows them
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
