// The two evaluators: factors, hour kinds, report weekdays, periods, totals, the
// monthly sum and the definition lists.
#include "Fixture.h"
#include "engine/DefLists.h"

namespace dersova::test {
namespace {

class EvaluatorTest : public EngineTest {
 protected:
  EvaluatorTest() { e.RecalcWeeks = 0; }  // marks and entries here leave the calculation out
  int DayPaid(int t, int d, int f) { return e.Val.DayValue(0, kPaidHours, t, d, f); }
};

// Report evaluator on holiday hours: hl per definition, sz for "Ücretli", and the
// half-day rule for definitions 7..30 over the whole day.
TEST_F(EvaluatorTest, HolidayFactors) {
  struct Case {
    const char* name;
    std::vector<int> hours, paidDefs;
    bool half, sz;
    int status;
    int f, hour, count;
    int value;
  };
  const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const Case cases[] = {
      {"half day: lesson before the covered hours", {5, 6, 7, 8}, {}, false, false, 1, 1, 4, 1, 1},
      {"half day: covered lesson", {5, 6, 7, 8}, {}, false, false, 1, 1, 5, 1, 0},
      {"hl keeps the lesson", all, {1}, false, false, 1, 1, 3, 1, 1},
      {"sz: nothing for Ücretli", all, {1}, false, true, 2, 1, 3, 1, 0},
      {"sz: Sözleşmeli by hl", all, {1}, false, true, 4, 1, 3, 1, 1},
      {"calculated definitions are never affected", all, {}, false, false, 1, 4, 3, 1, 1},
      {"mi: duty of 4 on an uncovered hour halves", {1, 2, 3, 4}, {23}, true, false, 1, 23, 10, 4, 2},
      {"mi: 3 becomes 2", {1, 2, 3, 4}, {23}, true, false, 1, 23, 10, 3, 2},
      {"mi: 1 stays 1", {1, 2, 3, 4}, {23}, true, false, 1, 23, 10, 1, 1},
      {"mi: covered hour too", {1, 2, 3, 4}, {23}, true, false, 1, 23, 2, 4, 2},
      {"mi without hl: nothing all day", {1, 2, 3, 4}, {}, true, false, 1, 23, 10, 4, 0},
      {"mi ignores sz", {1, 2, 3, 4}, {23}, true, true, 2, 23, 10, 4, 2},
      {"mi leaves definitions up to 6 to the hour", {1, 2, 3, 4}, {}, true, false, 1, 1, 10, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HolType h;
    NewRecord(io.Holidays, h);
    for (int x : c.hours) h.hr[x - 1] = 1;
    for (int f : c.paidDefs) h.hl[f - 1] = 1;
    h.mi = c.half;
    h.sz = c.sz;
    const int k = io.Holidays.AddRecord(h).no;
    const int t = AddTeacher(c.status);
    T(t).Hour(2, c.hour).Counts[c.f - 1] = static_cast<Byte>(c.count);
    ASSERT_TRUE(SetDayHoliday(e, t, 2, k));
    EXPECT_EQ(e.Val.HourValue(0, kPaidHours, t, 2, c.hour, c.f), c.value);
  }
}

// Raw hours and lost lessons are counted without factors, lessons only.
TEST_F(EvaluatorTest, HourKinds) {
  const int t = AddTeacher();
  Lessons(t, 1, 1, 4);
  SetHour(e, t, 1, 5, 23, 2);
  const int k = AddHoliday({4, 5}, {});
  ASSERT_TRUE(SetDayHoliday(e, t, 1, k));
  SetHourAbsence(e, t, 1, 1, 1);  // "Devamsız"
  SetHourAbsence(e, t, 1, 2, 2);  // "Sevk"
  SetHourAbsence(e, t, 1, 3, 5);  // "Rapor"
  SetHourAbsence(e, t, 1, 5, 1);  // on the duty: not a lost lesson
  struct Case {
    int kind, f, value;
  };
  const Case cases[] = {
      {kPaidHours, 1, 0}, {kRawHours, 1, 4}, {kLostToAbsence, 1, 2}, {kLostToDevamsiz, 1, 1},
      {kLostToHoliday, 1, 1}, {kRawHours, 23, 2}, {kLostToDevamsiz, 23, 0}, {kLostToHoliday, 23, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " f " << c.f);
    EXPECT_EQ(e.Val.RangeValue(0, c.kind, t, 1, 7, c.f), c.value);
    int puan = 0;
    for (int h = 1; h <= kDayHours; ++h) puan += e.Puan.HourValuePuan(c.kind, t, 1, h, c.f);
    EXPECT_EQ(puan, c.value);
  }
  EXPECT_EQ(e.Puan.UnpaidDay(t, 1, 1), 3);
  EXPECT_EQ(e.Puan.UnpaidDay(t, 1, 23), 2);
  EXPECT_EQ(e.Puan.UnpaidDay(t, 1, 30), 2);  // a total: its members' unpaid hours
}

// Both evaluators take a holiday's paid switches from its own record: the holiday
// kind with the same number is the "TATİL VER" dialog's working copy, and its later
// changes must not change a holiday already given. Only older data, whose marks have
// no records at all, reads the kind; a mark whose record is gone counts as no holiday.
TEST_F(EvaluatorTest, TimesheetHolidayKinds) {
  std::vector<int> numbers;
  for (int i = 0; i < 13; ++i) numbers.push_back(AddHoliday({1}, {1}));
  const int t = AddTeacher();
  Lessons(t, 1, 1, 1);
  auto puan = [&] { return e.Puan.HourValuePuan(kPaidHours, t, 1, 1, 1); };
  auto val = [&] { return e.Val.HourValue(0, kPaidHours, t, 1, 1, 1); };
  T(t).Hour(1, 1).Holiday = 1;  // kind 1 keeps nothing paid, the record keeps the lesson
  EXPECT_EQ(puan(), 1);
  EXPECT_EQ(val(), 1);
  io.Options.HolidayKind(1).Paid[0] = 0;
  io.Holidays.Find(2)->hl[0] = 0;
  io.Options.HolidayKind(2).Paid[0] = 1;  // the dialog's next choice
  T(t).Hour(1, 1).Holiday = 2;
  EXPECT_EQ(puan(), 0);
  EXPECT_EQ(val(), 0);
  T(t).Hour(1, 1).Holiday = 13;  // no kind 13: the record's hl as well
  EXPECT_EQ(puan(), 1);
  io.Holidays.Find(13)->hl[0] = 0;
  EXPECT_EQ(puan(), 0);
  io.Holidays.DeleteRecord(1);
  T(t).Hour(1, 1).Holiday = 1;  // dangling
  EXPECT_EQ(puan(), 1);
  EXPECT_EQ(val(), 1);
  EXPECT_EQ(e.Val.HourValue(0, kLostToHoliday, t, 1, 1, 1), 0);
  for (int no : numbers) io.Holidays.DeleteRecord(no);
  ASSERT_TRUE(io.Holidays.Empty());
  T(t).Hour(1, 1).Holiday = 2;  // older data: the kind's switches
  EXPECT_EQ(puan(), 1);
  io.Options.HolidayKind(2).Paid[0] = 0;
  EXPECT_EQ(puan(), 0);
}

// "Aşağıdaki güne topla" = Cuma: the week shows on Friday only, and the period is
// tested on that Friday.
TEST_F(EvaluatorTest, ReportWeekday) {
  io.Options.PayDef(23).SumDay = 5;
  const int t = AddTeacher();
  SetHour(e, t, 1, 9, 23, 1);
  SetHour(e, t, 3, 9, 23, 2);
  EXPECT_EQ(DayPaid(t, 1, 23), 0);
  EXPECT_EQ(DayPaid(t, 3, 23), 0);
  EXPECT_EQ(DayPaid(t, 5, 23), 3);
  EXPECT_EQ(e.Puan.DefDayValue(kPaidHours, t, 5, 23), 3);
  EXPECT_EQ(e.Puan.WeekValue(t, 1, 23), 3);
  SetPeriods(1, 4);
  EXPECT_EQ(e.Val.DayValue(1, kPaidHours, t, 5, 23), 0);
  e.IgnorePeriods = false;
  EXPECT_EQ(e.Puan.HourValuePuan(kPaidHours, t, 1, 9, 23), 0);  // checked on Friday
  SetPeriods(5, 5);
  EXPECT_EQ(e.Val.DayValue(1, kPaidHours, t, 5, 23), 3);
  EXPECT_EQ(e.Puan.HourValuePuan(kPaidHours, t, 1, 9, 23), 1);
}

TEST_F(EvaluatorTest, PeriodsInModeOneAndTotalsWidened) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 2);
  WeekOfLessons(t, 2, 2);
  SetPeriods(8, 14);
  EXPECT_EQ(e.Val.RangeValue(0, kPaidHours, t, 1, 14, 1), 20);
  EXPECT_EQ(e.Val.RangeValue(1, kPaidHours, t, 1, 14, 1), 10);
  std::vector<int> rows{t, t};
  EXPECT_EQ(e.Val.ListValue(1, kPaidHours, rows, 1, 14, 1), 20);
  EXPECT_EQ(e.Val.RangeText(1, kPaidHours, t, 1, 7, 1), "");
  EXPECT_EQ(e.Val.RangeText(1, kPaidHours, t, 8, 9, 1), "4");

  // A total's period spans its members'.
  io.Options.PeriodStart[4 - 1] = TermDayToDate(io.TermBaseDate, 3);
  io.Options.PeriodEnd[9 - 1] = TermDayToDate(io.TermBaseDate, 20);
  int first, last;
  e.DefinitionPeriod(10, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 20);
  EXPECT_EQ(io.Options.PeriodStart[10 - 1], TermDayToDate(io.TermBaseDate, 3));
}

// Totals are the sums of their members in both evaluators.
TEST_F(EvaluatorTest, Totals) {
  const int t = AddTeacher();
  T(t).Hour(2, 5).Counts[9 - 1] = 2;
  T(t).Hour(2, 6).Counts[4 - 1] = 1;
  T(t).Hour(2, 7).Counts[23 - 1] = 3;
  EXPECT_EQ(e.Val.DefValue(0, kPaidHours, t, 2, 10), 3);
  EXPECT_EQ(e.Val.DefValue(0, kPaidHours, t, 2, 30), 6);
  EXPECT_EQ(e.Puan.DefDayValue(kPaidHours, t, 2, 10), 3);
  EXPECT_EQ(e.Puan.DefDayValue(kRawHours, t, 2, 30), 6);
}

// The monthly sum honours the periods for its own run and leaves the switch as it was.
TEST_F(EvaluatorTest, MonthValue) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 2);
  WeekOfLessons(t, 2, 2);
  SetHour(e, t, 2, 9, 23, 1);
  SetHour(e, t, 9, 9, 23, 1);
  SetPeriods(8, 14);
  for (bool ignore : {true, false}) {
    e.IgnorePeriods = ignore;
    EXPECT_EQ(e.Puan.MonthValue(kPaidHours, t, 1), 10);
    EXPECT_EQ(e.Puan.MonthValue(kPaidHours, t, 30), 1);
    EXPECT_EQ(e.Puan.MonthExtraTotal(kPaidHours, t), 2);  // 23 and its total 30
    EXPECT_EQ(e.IgnorePeriods, ignore);
  }
}

TEST_F(EvaluatorTest, Texts) {
  const int t = AddTeacher();
  EXPECT_EQ(e.Val.LessonGuidanceText(t, 1), "");
  Lessons(t, 1, 1, 4);
  EXPECT_EQ(e.Val.LessonGuidanceText(t, 1), "4 ders   ");
  Lessons(t, 2, 1, 1, 2);
  EXPECT_EQ(e.Val.LessonGuidanceText(t, 1), "4 ders   1 rehberlik");
  T(t).f_top[0] = 3;
  T(t).f_top[1] = -2;
  EXPECT_EQ(e.Puan.BalanceTexts(t, 7), (std::pair<std::string, std::string>{"3", ""}));
  EXPECT_EQ(e.Puan.BalanceTexts(t, 8), (std::pair<std::string, std::string>{"", "2"}));
  EXPECT_EQ(e.Puan.BalanceTexts(t, 15), (std::pair<std::string, std::string>{"", ""}));
}

// After a calculated week of 20 lessons: paid 5 and planning 2 with their totals.
TEST_F(EvaluatorTest, DefinitionLists) {
  const int t = AddTeacher();
  const int u = AddTeacher();
  WeekOfLessons(t, 1, 4);
  SetHour(e, u, 3, 9, 23, 1);
  e.RecalcWeeks = 1;
  e.Calc.RecalculateAll(1);
  SetPeriods(1, 7);
  EXPECT_EQ(WeekDefList(e, t, 1), (DefList{4, 8, 10, 30}));
  EXPECT_EQ(WeekDefList(e, u, 1), (DefList{23, 30}));
  EXPECT_EQ(TeacherDefList(e, t, 1, 7), (DefList{10}));
  EXPECT_EQ(TeacherDefLists(e, {t, u}, 1, 7), (std::vector<DefList>{{10}, {23}}));
  io.Options.PayDef(10).InSummary = 0;
  const std::vector<int> rows = AllTeacherNumbers(io);
  EXPECT_EQ(SummaryDefList(e, rows, 0), (DefList{23, 30}));
  EXPECT_EQ(SummaryDefList(e, rows, 1), (DefList{10, 23, 30}));
  EXPECT_EQ(SummaryDefList(e, rows, 2), (DefList{30}));
  SetPeriods(8, 14);
  EXPECT_EQ(SummaryDefList(e, rows, 0), DefList{});
}

// A locked day keeps what it showed after its hours went: its totals still hold it,
// and the summary columns must not miss it for want of hours.
TEST_F(EvaluatorTest, LockedValuesWithoutHoursAreListed) {
  const int t = AddTeacher();
  SetPeriods(1, 7);
  SetHour(e, t, 3, 10, 23, 2);
  LockDay(e, t, 3, true);
  SetHour(e, t, 3, 10, 23, 0);
  ASSERT_TRUE(HourIsEmpty(T(t).Hour(3, 10)));
  ASSERT_EQ(e.Puan.DefDayValue(kPaidHours, t, 3, 30), 2);
  EXPECT_EQ(SummaryDefList(e, {t}, 0), DefList{30});
}

}  // namespace
}  // namespace dersova::test
