// Cell operations on one teacher's grid: entry rules, totals, absences, holiday
// marks, locking, cell texts and absence counts.
#include "Fixture.h"

namespace dersova::test {
namespace {

using Counts = std::vector<std::pair<int, int>>;  // (definition, count)

class PrimitivesTest : public EngineTest {
 protected:
  Counts HourCounts(int t, int d, int h) {
    Counts c;
    for (int f = 1; f <= kPayDefs; ++f)
      if (int n = Count(t, d, h, f)) c.emplace_back(f, n);
    return c;
  }
};

TEST_F(PrimitivesTest, SetHourEntryRules) {
  struct Case {
    const char* name;
    Counts before;
    int f, n;
    bool changed;
    Counts after;
  };
  const Case cases[] = {
      {"lesson replaces a planning hour", {{8, 1}}, 1, 1, true, {{1, 1}, {3, 1}}},
      {"lesson replaces a guidance pay hour", {{5, 1}}, 1, 1, true, {{1, 1}, {3, 1}}},
      {"lesson replaces a stale total", {{10, 3}}, 1, 1, true, {{1, 1}, {3, 1}}},
      {"lesson refused over a duty", {{23, 1}}, 1, 1, false, {{23, 1}}},
      {"lesson refused over a paid lesson", {{1, 1}, {4, 1}}, 1, 1, false, {{1, 1}, {4, 1}}},
      {"lesson count cut to 1", {}, 1, 3, true, {{1, 1}, {3, 1}}},
      {"guidance lesson cut to 1", {{8, 1}}, 2, 2, true, {{2, 1}}},
      {"guidance lesson refused over a lesson", {{1, 1}, {3, 1}}, 2, 1, false, {{1, 1}, {3, 1}}},
      {"duty refused over a lesson", {{1, 1}, {3, 1}}, 23, 2, false, {{1, 1}, {3, 1}}},
      {"duty into an empty hour", {}, 23, 2, true, {{23, 2}}},
      {"duty over itself beside a total", {{10, 1}, {23, 1}}, 23, 4, true, {{10, 1}, {23, 4}}},
      {"a count never wraps", {}, 23, 300, true, {{23, 255}}},
      {"clearing", {{1, 1}, {3, 1}, {4, 1}}, 1, 0, true, {}},
  };
  const int t = AddTeacher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HourEntry& h = T(t).Hour(3, 5);
    std::fill(std::begin(h.Counts), std::end(h.Counts), 0);
    for (auto [f, n] : c.before) h.Counts[f - 1] = static_cast<Byte>(n);
    EXPECT_EQ(SetHour(e, t, 3, 5, c.f, c.n).changed, c.changed);
    EXPECT_EQ(HourCounts(t, 3, 5), c.after);
  }
}

TEST_F(PrimitivesTest, ClearingReportsRemovedLessons) {
  const int t = AddTeacher();
  Lessons(t, 1, 1, 1);
  Lessons(t, 1, 2, 2, 2);
  SetHourResult r = SetHour(e, t, 1, 1, 1, 0);
  EXPECT_TRUE(r.lessonRemoved);
  EXPECT_FALSE(r.guidanceRemoved);
  r = SetHour(e, t, 1, 2, 7, 0);
  EXPECT_FALSE(r.lessonRemoved);
  EXPECT_TRUE(r.guidanceRemoved);
  EXPECT_TRUE(IsEmptyHour(e, t, 1, 1));
  EXPECT_FALSE(SetHour(e, 999, 1, 1, 1, 1).changed);  // unknown teacher
}

TEST_F(PrimitivesTest, ClearDefinitionInWeekTouchesOnlyThatWeekAndDefinition) {
  const int t = AddTeacher();
  for (int d : {7, 8, 14, 15}) SetHour(e, t, d, 3, 23, 2);
  SetHour(e, t, 9, 4, 1, 1);
  ClearDefinitionInWeek(e, t, 8, 23);
  EXPECT_EQ(Count(t, 7, 3, 23), 2);
  EXPECT_EQ(Count(t, 8, 3, 23), 0);
  EXPECT_EQ(Count(t, 14, 3, 23), 0);
  EXPECT_EQ(Count(t, 15, 3, 23), 2);
  EXPECT_EQ(Count(t, 9, 4, 1), 1);
}

// Totals of an hour hold the paid sum of their members; an absence recomputes them.
TEST_F(PrimitivesTest, TotalsFollowMembersAndAbsences) {
  const int t = AddTeacher();
  HourEntry& h = T(t).Hour(2, 5);
  h.Counts[9 - 1] = 2;  // "Yönetim Görevi", member of 10 and 30
  h.Counts[7 - 1] = 1;
  h.Counts[23 - 1] = 1;  // "Nöbet", member of 30 only
  RecomputeTotals(e, t, 2, 5);
  EXPECT_EQ(Count(t, 2, 5, 10), 3);
  EXPECT_EQ(Count(t, 2, 5, 30), 4);
  SetHourAbsence(e, t, 2, 5, 5);  // "Rapor": deducted
  EXPECT_EQ(Count(t, 2, 5, 10), 0);
  EXPECT_EQ(Count(t, 2, 5, 30), 0);
  ClearHourAbsence(e, t, 2, 5);
  EXPECT_EQ(h.Absence, 0);
  EXPECT_EQ(h.AbsencePaid, 0);
  EXPECT_EQ(Count(t, 2, 5, 10), 3);
}

// Definition 22 turned into a total keeps its own member mark and stays a member of
// "Genel Toplam"; 23 is added to it. A total's hour count is derived from other
// hours, so it is never a member's value: one "Nöbet" hour stays one hour in both
// totals however often the hour's absence is set again.
TEST_F(PrimitivesTest, ATotalIsNeverCountedAsAMember) {
  PayDefEntry& d = io.Options.PayDef(22);
  d.IsLesson = 0;
  d.IsTotal = 1;
  d.Member(23) = 1;
  ASSERT_EQ(d.Member(22), 1);
  ASSERT_EQ(io.Options.PayDef(30).Member(22), 1);
  const int t = AddTeacher();
  SetHour(e, t, 3, 9, 23, 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SetHourAbsence(e, t, 3, 9, 4);  // "Görev": not deducted
    EXPECT_EQ(Count(t, 3, 9, 22), 1);
    EXPECT_EQ(Count(t, 3, 9, 30), 1);
    for (int f : {22, 30}) {
      EXPECT_EQ(e.Val.DefValue(0, kPaidHours, t, 3, f), 1);
      EXPECT_EQ(e.Puan.DefDayValue(kPaidHours, t, 3, f), 1);
    }
  }
  SetDayAbsence(e, t, 3, 5);  // "Rapor", deducted; the hour keeps its stored totals
  EXPECT_EQ(e.Puan.UnpaidDay(t, 3, 30), 1);
}

// The no-deduction switch is copied when a mark is set; later changes of the kind
// do not reach marks already set.
TEST_F(PrimitivesTest, AbsenceMarksCopyTheKindsSwitch) {
  const int t = AddTeacher();
  Lessons(t, 1, 1, 1);
  SetHourAbsence(e, t, 1, 1, 4);  // "Görev": not deducted
  EXPECT_EQ(T(t).Hour(1, 1).AbsencePaid, 1);
  EXPECT_EQ(e.Val.HourValue(0, kPaidHours, t, 1, 1, 1), 1);
  SetHourAbsence(e, t, 1, 1, 1);  // "Devamsız": deducted
  EXPECT_EQ(e.Val.HourValue(0, kPaidHours, t, 1, 1, 1), 0);
  io.Options.AbsenceKind(1).NoDeduction = 1;
  EXPECT_EQ(e.Val.HourValue(0, kPaidHours, t, 1, 1, 1), 0);
  SetHourAbsence(e, t, 1, 1, 1);
  EXPECT_EQ(e.Val.HourValue(0, kPaidHours, t, 1, 1, 1), 1);
  SetHourAbsence(e, t, 1, 1, 13);  // no such kind: refused
  EXPECT_EQ(T(t).Hour(1, 1).Absence, 1);
}

TEST_F(PrimitivesTest, DayAbsence) {
  const int t = AddTeacher();
  SetDayAbsence(e, t, 3, 5);
  EXPECT_EQ(T(t).Day(3).DayAbsence, 5);
  for (int h = 1; h <= kDayHours; ++h) {
    EXPECT_EQ(T(t).Hour(3, h).Absence, 5);
    EXPECT_EQ(T(t).Hour(3, h).AbsencePaid, 0);
  }
  EXPECT_EQ(DayAbsenceName(e, t, 3), "R");
  EXPECT_EQ(DayAbsenceName(e, t, 4), "");
  ClearDayAbsence(e, t, 3);
  EXPECT_EQ(T(t).Day(3).DayAbsence, 0);
  EXPECT_EQ(T(t).Hour(3, 18).Absence, 0);
  EXPECT_EQ(DayAbsenceName(e, t, 3), "");
}

// 30.09.2024 is term day 36, 01.10.2024 term day 37.
TEST_F(PrimitivesTest, CountDayAbsencesByCalendarMonth) {
  const int t = AddTeacher();
  SetDayAbsence(e, t, 36, 1);
  SetDayAbsence(e, t, 37, 5);
  SetDayAbsence(e, t, 38, 5);
  EXPECT_EQ(CountDayAbsences(e, t, 9, 0), 1);
  EXPECT_EQ(CountDayAbsences(e, t, 10, 5), 2);
  EXPECT_EQ(CountDayAbsences(e, t, 10, 1), 0);
  EXPECT_EQ(CountDayAbsences(e, t, 0, 0), 3);
  EXPECT_EQ(CountDayAbsences(e, t, 0, 5), 2);
  EXPECT_EQ(CountDayAbsences(e, t, 8, 0), 0);
}

TEST_F(PrimitivesTest, DayHolidayMarksCoveredHoursOnly) {
  const int t = AddTeacher();
  const int k = AddHoliday({5, 6, 7, 8}, {});
  ASSERT_TRUE(SetDayHoliday(e, t, 2, k));
  EXPECT_EQ(T(t).Day(2).DayHoliday, k);
  EXPECT_EQ(T(t).Hour(2, 4).Holiday, 0);
  EXPECT_EQ(T(t).Hour(2, 5).Holiday, k);
  EXPECT_EQ(T(t).Hour(2, 8).Holiday, k);
  EXPECT_EQ(T(t).Hour(2, 9).Holiday, 0);
  ClearDayHoliday(e, t, 2);
  EXPECT_EQ(T(t).Day(2).DayHoliday, 0);
  EXPECT_EQ(T(t).Hour(2, 5).Holiday, 0);
}

// A number that names no holiday, or that one byte cannot hold, is refused: cut
// to a byte it would name another holiday.
TEST_F(PrimitivesTest, HolidayNumbersThatCannotBeMarkedAreRefused) {
  const int t = AddTeacher();
  HolType big;
  NewRecord(io.Holidays, big);
  big.no = 300;
  big.hr[0] = 1;
  io.Holidays.AddRecord(big);
  EXPECT_FALSE(SetDayHoliday(e, t, 2, 300));
  EXPECT_FALSE(SetDayHoliday(e, t, 2, 44));  // no such record
  EXPECT_EQ(T(t).Day(2).DayHoliday, 0);
  EXPECT_EQ(T(t).Hour(2, 1).Holiday, 0);
}

// A locked day reports its frozen values for definitions 4..30 (and in mode 1 of
// the report evaluator); lessons always come from the hours. Unlocking refreshes.
TEST_F(PrimitivesTest, LockDayFreezesValues) {
  const int t = AddTeacher();
  SetPeriods(1, 420);
  Lessons(t, 3, 1, 1);
  SetHour(e, t, 3, 10, 23, 2);
  LockDay(e, t, 3, true);
  EXPECT_EQ(T(t).Locked(3, 23), 2);
  SetHour(e, t, 3, 10, 23, 5);
  Lessons(t, 3, 2, 2);
  EXPECT_EQ(e.Puan.DayValuePuan(kPaidHours, t, 3, 23), 2);
  EXPECT_EQ(e.Val.DayValue(1, kPaidHours, t, 3, 23), 2);
  EXPECT_EQ(e.Val.DayValue(0, kPaidHours, t, 3, 23), 5);
  EXPECT_EQ(e.Puan.DayValuePuan(kPaidHours, t, 3, 1), 2);
  // Unlocking stores the values read while still locked, then thaws the day.
  LockDay(e, t, 3, false);
  EXPECT_EQ(T(t).Lk[2], 0);
  EXPECT_EQ(T(t).Locked(3, 1), 2);
  EXPECT_EQ(T(t).Locked(3, 23), 2);
  EXPECT_EQ(e.Puan.DayValuePuan(kPaidHours, t, 3, 23), 5);
}

// "Aşağıdaki güne topla" = Cuma for definition 23: 2 hours on Monday, 1 on Wednesday,
// so Friday shows 3. Locking Friday freezes those 3; locking it again must not add
// the week once more, and locking only Monday must not drop Monday's hours (its own
// frozen value is 0, as Monday shows nothing for this definition).
TEST_F(PrimitivesTest, LockingAReportWeekdayKeepsTheWeekOnce) {
  io.Options.PayDef(23).SumDay = 5;
  SetPeriods(1, 420);
  auto fri = [&](int t) { return e.Puan.DayValuePuan(kPaidHours, t, 5, 23); };
  const int t = AddTeacher();
  SetHour(e, t, 1, 9, 23, 2);
  SetHour(e, t, 3, 9, 23, 1);
  ASSERT_EQ(fri(t), 3);
  LockDay(e, t, 5, true);
  EXPECT_EQ(T(t).Locked(5, 23), 3);
  EXPECT_EQ(fri(t), 3);
  EXPECT_EQ(e.Puan.DefDayValue(kPaidHours, t, 5, 30), 3);  // "Genel Toplam"
  LockDay(e, t, 5, true);
  EXPECT_EQ(T(t).Locked(5, 23), 3);
  EXPECT_EQ(e.Val.DayValue(1, kPaidHours, t, 5, 23), 3);
  SetHour(e, t, 1, 9, 23, 4);  // a later change of the week stays out while Friday is locked
  EXPECT_EQ(fri(t), 3);

  const int u = AddTeacher();
  SetHour(e, u, 1, 9, 23, 2);
  SetHour(e, u, 3, 9, 23, 1);
  LockDay(e, u, 1, true);
  EXPECT_EQ(T(u).Locked(1, 23), 0);
  EXPECT_EQ(fri(u), 3);
  EXPECT_EQ(e.Val.DayValue(1, kPaidHours, u, 5, 23), 3);
  EXPECT_EQ(e.Puan.DayValuePuan(kPaidHours, u, 1, 23), 0);
}

TEST_F(PrimitivesTest, HourText) {
  struct Case {
    const char* name;
    Counts counts;
    int absence;  // kind set through SetHourAbsence, 0 none
    bool holiday;
    int f, kind;
    const char* text;
  };
  const Case cases[] = {
      {"deducted lesson shows the marker alone", {{1, 1}, {3, 1}}, 5, false, 1, 0, "{R}"},
      {"kept lesson", {{1, 1}, {3, 1}}, 4, false, 1, 0, "X{G}"},
      {"absence and holiday", {{1, 1}, {3, 1}}, 5, true, 1, 0, "{RT}"},
      {"holiday alone, lesson unpaid by kind 1", {{1, 1}, {3, 1}}, 0, true, 1, 0, "{T}"},
      {"Turkish abbreviation", {{1, 1}}, 3, false, 1, 0, "{İ}"},
      {"lost to Devamsız, kind 3", {{1, 1}}, 1, false, 1, 3, "X{D}"},
      {"a duty shows its count", {{23, 2}}, 0, false, 23, 0, "2"},
      {"salary hour", {{1, 1}, {3, 1}}, 0, false, 3, 0, "X"},
      {"guidance pay shows no mark", {{5, 1}}, 0, false, 5, 0, ""},
      {"empty", {}, 0, false, 23, 0, ""},
      {"long abbreviation cut to 7 with the brace", {}, 7, false, 1, 0, "{ABCDEF}"},
  };
  io.Options.AbsenceKind(7).Abbrev.Set("ABCDEFG");
  const int k = AddHoliday({1}, {});
  const int t = AddTeacher();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    T(t).Dy[0] = DayEntry{};
    for (auto [f, n] : c.counts) T(t).Hour(1, 1).Counts[f - 1] = static_cast<Byte>(n);
    if (c.absence) SetHourAbsence(e, t, 1, 1, c.absence);
    if (c.holiday) {
      ASSERT_TRUE(SetDayHoliday(e, t, 1, k));
    }
    EXPECT_EQ(HourText(e, t, 1, 1, c.f, c.kind), c.text);
  }
}

}  // namespace
}  // namespace dersova::test
