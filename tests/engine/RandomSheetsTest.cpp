// Random timesheets and settings, damaged values included: the calculation and
// the evaluators must stay inside the records, and a second recalculation must
// give byte-identical timesheets (the week is rebuilt from the entries alone).
#include <cstring>
#include <random>

#include "Fixture.h"
#include "engine/DefLists.h"

namespace dersova::test {
namespace {

class RandomSheetsTest : public EngineTest {
 protected:
  // The fixed seed makes every run draw the same data, so a failing round can be reproduced. gtest
  // builds a new fixture for each TEST, so each test starts from this seed; the rounds inside one
  // test keep advancing the state and so get different sheets.
  std::mt19937 rng{20241001};
  // Returns a uniform integer in the closed range [lo, hi]. Only a throwaway distribution is built
  // per call; all state stays in rng.
  int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // True with probability percent/100 because R(1, 100) <= percent: Chance(0) is never true and
  // Chance(100) always is.
  bool Chance(int percent) { return R(1, 100) <= percent; }

  // Works on whatever io already holds, so callers clear the teachers and holidays and reset the
  // option defaults first. Settings and definitions are drawn before the holidays and teachers
  // that the marks refer to.
  void Randomize() {
    OptionRecord& o = io.Options;
    CalcSettings s(o);
    s.SetDistribution(R(0, 2));
    s.SetGuidanceOnLessonDay(Chance(50));
    s.SetGuidanceShape(R(0, 2));
    // Day settings are drawn from -3..9 and include negative values.
    s.SetGuidanceDay1(R(-3, 9));
    s.SetGuidanceDay2(R(-3, 9));
    s.SetGuidanceAfterSalary(Chance(30));
    s.SetPlanningOnFriday(Chance(30));
    s.SetGuidanceKeepOnReport(Chance(50));
    s.SetGuidanceKeepOnHoliday(Chance(50));
    s.SetGuidanceMinLessons(R(0, 9));
    s.SetClubShape(R(0, 2));
    s.SetClubDay1(R(-3, 9));
    s.SetClubDay2(R(-3, 9));
    s.SetClubKeepOnReport(Chance(50));
    s.SetClubKeepOnHoliday(Chance(50));
    s.SetClubNotOnEmptyDay(Chance(50));
    s.SetClubMinLessons(R(0, 9));
    // Definitions are numbered from 1 to kPayDefs. Each field is changed on its own draw, so most
    // definitions keep their default values.
    for (int f = 1; f <= kPayDefs; ++f) {
      PayDefEntry& d = o.PayDef(f);
      if (Chance(20)) d.SumDay = static_cast<Byte>(R(0, 9));
      if (Chance(20)) d.Matrah = static_cast<Byte>(R(0, 3));
      if (Chance(10)) d.Enabled = 0;
      // Only definitions 21..29 can become non-lesson definitions. When IsTotal comes out 0,
      // IsCalculated is always 1. A total is calculated only on the extra 30% draw. Members can
      // include the definition itself.
      if (f >= 21 && f <= 29 && Chance(30)) {
        d.IsLesson = 0;
        d.IsTotal = Chance(50);
        d.IsCalculated = !d.IsTotal || Chance(30);
        for (int m = 1; m <= kPayDefs; ++m) d.Members[m - 1] = Chance(20);
      }
    }
    // Every holiday kind gets a value of 0..2 for every definition.
    for (int k = 1; k <= kHolidayKinds; ++k)
      for (int f = 0; f < kPayDefs; ++f) o.HolidayKind(k).Paid[f] = static_cast<Byte>(R(0, 2));
    SetPeriods(R(1, 10), R(5, 30));
    // Adds 14 holidays with random hl and hr bytes. The record deleted below then leaves marks
    // pointing at a missing holiday.
    for (int i = 0; i < 14; ++i) {
      HolType h;
      NewRecord(io.Holidays, h);
      for (auto& b : h.hl) b = static_cast<Byte>(R(0, 2));
      for (auto& b : h.hr) b = static_cast<Byte>(R(0, 1));
      h.mi = Chance(30);
      h.sz = Chance(30);
      io.Holidays.AddRecord(h);
    }
    io.Holidays.DeleteRecord(3);  // marks naming it dangle

    // Draws 25 teachers. The second test reads rows[7], which relies on at least eight of them.
    for (int n = 0; n < 25; ++n) {
      const int t = AddTeacher(R(0, 5));
      TeacherType& r = T(t);
      r.upl = R(-2, 33);
      r.rpl = R(-2, 33);
      // Half the time hpl is exactly 8; otherwise it is drawn like the other plans, negatives
      // included.
      r.hpl = Chance(50) ? 8 : R(-2, 33);
      r.spl = R(-2, 33);
      r.us_tp = Chance(20);
      for (auto& b : r.top) b = Chance(10);
      for (int w = 1; w <= 5; ++w) {
        WeekEntry& we = r.Week(w);
        we.SalaryHours = static_cast<Byte>(R(0, 20));
        we.PlanningDivisor = static_cast<Byte>(R(0, 12));
        // MaxPaid is 0 in 70% of weeks; otherwise it is 1..40.
        we.MaxPaid = static_cast<Byte>(Chance(70) ? 0 : R(1, 40));
        we.SocialClub = static_cast<Byte>(R(0, 2));
        r.ot[w - 1] = Chance(85);
        // In about 5% of weeks each, f_top gets INT32_MIN or INT32_MAX, the extremes of the int
        // range.
        r.f_top[w - 1] = Chance(90) ? R(-5, 5) : (Chance(50) ? INT32_MIN : INT32_MAX);
      }
      for (int d = 1; d <= 35; ++d) {
        DayEntry& day = r.Day(d);
        r.Lk[d - 1] = Chance(8);
        // About 10% of day and definition cells get a random lock byte. That byte can still be 0.
        for (int f = 1; f <= kPayDefs; ++f) r.Locked(d, f) = static_cast<Byte>(Chance(10) ? R(0, 255) : 0);
        if (Chance(5)) day.DayAbsence = static_cast<Byte>(R(1, 14));
        if (Chance(5)) day.DayHoliday = static_cast<Byte>(R(1, 20));
        for (HourEntry& h : day.Hours) {
          if (Chance(40)) h.Counts[0] = 1;
          if (Chance(5)) h.Counts[1] = 1;
          // About 10% of hours get a count in a random column 2..29. Nine times in ten the count
          // is 1; otherwise it is 2..255.
          if (Chance(10)) h.Counts[R(2, 29)] = static_cast<Byte>(Chance(90) ? 1 : R(2, 255));
          if (Chance(8)) h.Absence = static_cast<Byte>(R(1, 14));
          // AbsencePaid is set on every hour, even on hours without an Absence.
          h.AbsencePaid = static_cast<Byte>(R(0, 3));
          if (Chance(8)) h.Holiday = static_cast<Byte>(R(1, 20));
        }
      }
    }
  }
};

// Four rounds, each on freshly drawn sheets. The first recalculation is the baseline and the
// second must not change a byte.
TEST_F(RandomSheetsTest, RecalculationIsRepeatableAndEvaluatorsStayInBounds) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    io.Teachers.Clear();
    io.Holidays.Clear();
    SetOptionDefaults(io.Options);
    Randomize();
    // Five weeks matches the 35 days and five week entries that Randomize fills.
    e.RecalcWeeks = 5;
    e.Calc.RecalculateAll(1);
    // Each teacher record is copied as raw bytes, so memcmp later compares every byte of the
    // record.
    std::vector<std::vector<char>> first;
    for (const auto& t : io.Teachers) {
      const char* p = reinterpret_cast<const char*>(t.get());
      first.emplace_back(p, p + sizeof(TeacherType));
    }
    e.Calc.RecalculateAll(1);
    // first[i] is matched to io.Teachers[i] by position. This relies on iteration order and index
    // order agreeing and on the count not changing.
    for (int i = 0; i < io.Teachers.Count(); ++i)
      ASSERT_EQ(std::memcmp(first[i].data(), &io.Teachers[i], sizeof(TeacherType)), 0) << "teacher " << i;

    // Every evaluator over the same sheets, both period modes.
    const std::vector<int> rows = AllTeacherNumbers(io);
    // Every evaluator runs with IgnorePeriods both on and off.
    for (bool ignore : {true, false}) {
      e.IgnorePeriods = ignore;
      for (int t : rows)
        for (int f = 1; f <= kPayDefs; ++f) {
          for (int kind = 0; kind <= 4; ++kind) {
            // Range values over kinds 0..4 and days 1..35 must never come out negative, whatever
            // the data.
            EXPECT_GE(e.Val.RangeValue(1, kind, t, 1, 35, f), 0);
            EXPECT_GE(e.Puan.RangeValuePuan(kind, t, 1, 35, f), 0);
          }
          for (int d = 1; d <= 35; ++d) {
            EXPECT_GE(e.Puan.UnpaidDay(t, d, f), 0);
            // The return value is ignored; the call only has to run. The hour 1 + d % 18 covers
            // 1..18, e.g. d = 20 gives hour 3 and last argument 0.
            HourText(e, t, d, 1 + d % 18, f, d % 5);
          }
        }
      // Only the call is tested; the list it returns is not checked here.
      SummaryDefList(e, rows, 1);
      // rows.front() exists because 25 teachers were added.
      e.Puan.MonthExtraTotal(kPaidHours, rows.front());
    }
  }
}

// The views ask for every definition of a teacher's days at once (DefDayValues), the
// lists read the counts before they evaluate: both must give what the evaluator gives
// one definition and one day at a time, whatever the data.
TEST_F(RandomSheetsTest, WholeTeacherEvaluationsAreTheEvaluators) {
  // Whole weeks, cut weeks, ranges the term clamps, an empty one.
  const std::pair<int, int> kRanges[] = {{1, 35}, {3, 30}, {-4, 12}, {410, 500}, {20, 19}};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    io.Teachers.Clear();
    io.Holidays.Clear();
    SetOptionDefaults(io.Options);
    Randomize();
    e.RecalcWeeks = 5;
    e.Calc.RecalculateAll(1);
    const std::vector<int> rows = AllTeacherNumbers(io);
    for (bool ignore : {true, false}) {
      SCOPED_TRACE(ignore);
      e.IgnorePeriods = ignore;
      for (int t : rows) {
        const TeacherType& r = T(t);
        for (int kind = 0; kind <= 4; ++kind)
          for (auto [d1, d2] : kRanges) {
            // The whole table is built once per kind and range and then checked cell by cell
            // against the single-day evaluator.
            const DefDayTable table = e.Puan.DefDayValues(kind, r, d1, d2);
            for (int f = 1; f <= kPayDefs; ++f) {
              // Days are clamped to 1..kTermDays. {-4, 12} checks days 1..12, and {20, 19} checks
              // no day at all.
              for (int d = std::max(d1, 1); d <= std::min(d2, kTermDays); ++d)
                ASSERT_EQ(table.Value(d, f), e.Puan.DefDayValue(kind, r, d, f))
                    << "teacher " << t << " kind " << kind << " day " << d << " definition " << f;
              // The sum is compared with the range evaluator given the unclamped bounds. The empty
              // {20, 19} range must therefore agree on whatever that evaluator returns for it.
              ASSERT_EQ(table.Sum(f), e.Puan.RangeValuePuan(kind, t, d1, d2, f));
            }
          }
        long long extra = 0;
        // Definitions 1..3 are left out, so MonthExtraTotal must equal the sum of the month values
        // from definition 4 upward.
        for (int f = 4; f <= kPayDefs; ++f) extra += e.Puan.MonthValue(kPaidHours, t, f);
        EXPECT_EQ(e.Puan.MonthExtraTotal(kPaidHours, t), extra);
        DefList lines;
        for (int f = 1; f <= kPayDefs; ++f)
          if (e.Def(f).InTeacherList && e.Puan.RangeValuePuan(kPaidHours, t, 2, 33, f) > 0) lines.push_back(f);
        EXPECT_EQ(TeacherDefList(e, t, 2, 33), lines) << "teacher " << t;
      }
      // A summary column is a wanted definition that some teacher holds in its period.
      auto summary = [&](const std::vector<int>& someRows, int mode) {
        DefList want;
        for (int f = 1; f <= kPayDefs; ++f) {
          const PayDefEntry& def = e.Def(f);
          const bool wanted = mode == 0   ? def.InSummary != 0
                              : mode == 1 ? (def.InSummary && !def.IsTotal) || f == 10 || f == 30
                                          : def.InSummary && def.IsTotal && f != 10;
          if (!wanted) continue;
          int first, last;
          // The definition's own period bounds the days searched, clamped to the term.
          e.DefinitionPeriod(f, first, last);
          bool held = false;
          // The !held test stops the day loop at the first positive value. Later teachers then
          // skip their loop, so f is pushed at most once.
          for (int t : someRows)
            for (int d = std::max(first, 1); d <= std::min(last, kTermDays) && !held; ++d)
              held = e.Puan.DefDayValue(kPaidHours, T(t), d, f) > 0;
          if (held) want.push_back(f);
        }
        return want;
      };
      // The full list, a pair of teachers and an empty list. With no teachers, held stays false,
      // so the expected list is empty.
      for (int mode = 0; mode <= 2; ++mode)
        for (const auto& someRows : {rows, std::vector<int>{rows[1], rows[7]}, std::vector<int>{}})
          EXPECT_EQ(SummaryDefList(e, someRows, mode), summary(someRows, mode))
              << "mode " << mode << ", " << someRows.size() << " teachers";
    }
  }
}

}  // namespace
}  // namespace dersova::test
