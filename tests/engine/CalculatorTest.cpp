// The weekly calculation over hand-built weeks. Expected hours and their places
// were worked out by hand from the rules (targets, day orders, balances).
#include <cstring>

#include "Fixture.h"

namespace dersova::test {
namespace {

using Places = std::vector<std::pair<int, int>>;

class CalculatorTest : public EngineTest {
 protected:
  void Calc(int t, int w = 1) { e.Calc.RecalculateFrom(t, Day(w, kMon)); }
};

// 20 lessons (4 a day), "Maaş Karşılığı" 15, divisor 10: 5 paid, 2 planning, balance 0.
// Planning goes Monday, then Friday (first in the re-sorted day order); paid hours
// follow the order of days with the fewest placed hours.
TEST_F(CalculatorTest, TwentyLessonWeekSpreadsPaidAndPlanningHours) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  Calc(t);
  EXPECT_EQ(e.Calc.WeekLessons, 20);
  EXPECT_EQ(e.Calc.Base, 20);
  EXPECT_EQ(e.Calc.PaidTarget, 5);
  EXPECT_EQ(e.Calc.PlanningTarget, 2);
  EXPECT_EQ(Where(t, 1, 4), (Places{{kMon, 4}, {kTue, 4}, {kWed, 4}, {kThu, 4}, {kFri, 4}}));
  EXPECT_EQ(Where(t, 1, 8), (Places{{kMon, 18}, {kFri, 18}}));
  EXPECT_EQ(WeekCount(t, 1, 3), 15);
  EXPECT_EQ(T(t).f_top[0], 0);
  // Recalculating gives the same week.
  const TeacherType before = T(t);
  Calc(t);
  EXPECT_EQ(std::memcmp(&before, &T(t), sizeof before), 0);
}

// "Son günlere topla": paid hours fill Friday from hour 18 down, then Thursday;
// planning hours go where the running base reaches 10 and 20 (Wednesday, Friday).
TEST_F(CalculatorTest, GatherOnLastDays) {
  Settings().SetDistribution(kGatherOnLastDays);
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  Calc(t);
  EXPECT_EQ(Where(t, 1, 4), (Places{{kThu, 4}, {kFri, 1}, {kFri, 2}, {kFri, 3}, {kFri, 4}}));
  EXPECT_EQ(Where(t, 1, 8), (Places{{kWed, 18}, {kFri, 18}}));
  EXPECT_EQ(T(t).f_top[0], 0);
}

TEST_F(CalculatorTest, PlanningOnFridayUsesTheRunningBase) {
  Settings().SetPlanningOnFriday(true);
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  Calc(t);
  EXPECT_EQ(Where(t, 1, 8), (Places{{kWed, 18}, {kFri, 18}}));
  EXPECT_EQ(WeekCount(t, 1, 4), 5);
}

struct CapCase {
  int status, perDay, maxPaid, divisor, paid, planning;
};

// Paid hours are capped by "En Fazla Ücret", else 15 for "Kadrolu" and 30 for the rest;
// divisor 0 gives no planning hours.
TEST_F(CalculatorTest, PaidCapsAndPlanningDivisor) {
  const CapCase cases[] = {
      {1, 8, 0, 10, 15, 4},  // 40 lessons: 25 over the salary, "Kadrolu" capped at 15
      {2, 8, 0, 10, 25, 4},  // "Ücretli": cap 30
      {4, 8, 0, 10, 25, 4},  // "Sözleşmeli": cap 30
      {1, 8, 20, 0, 20, 0},  // own cap 20; divisor 0
      {3, 4, 0, 0, 5, 0},
      {1, 2, 0, 10, 0, 1},   // 10 lessons: nothing over the salary, one planning hour
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status " << c.status << " perDay " << c.perDay << " max " << c.maxPaid);
    const int t = AddTeacher(c.status);
    T(t).Week(1).MaxPaid = static_cast<Byte>(c.maxPaid);
    T(t).Week(1).PlanningDivisor = static_cast<Byte>(c.divisor);
    WeekOfLessons(t, 1, c.perDay);
    Calc(t);
    EXPECT_EQ(WeekCount(t, 1, 4), c.paid);
    EXPECT_EQ(WeekCount(t, 1, 8), c.planning);
    EXPECT_EQ(WeekCount(t, 1, 3), 5 * c.perDay - c.paid);
    EXPECT_EQ(T(t).f_top[0], 0);
  }
}

// Friday is locked after a first calculation; a Monday lesson is then removed.
// The locked Friday keeps its paid and planning hour and they count as present,
// so only 3 paid hours are added (Mon, Wed, Tue by the day order) and no planning.
TEST_F(CalculatorTest, LockedDayKeepsItsHoursAndCountsThem) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  Calc(t);
  LockDay(e, t, Day(1, kFri), true);
  const DayEntry friday = T(t).Day(Day(1, kFri));
  SetHour(e, t, Day(1, kMon), 1, 1, 0);
  Calc(t);
  EXPECT_EQ(e.Calc.CurPaid, 1);
  EXPECT_EQ(e.Calc.CurPlanning, 1);
  EXPECT_EQ(Where(t, 1, 4), (Places{{kMon, 4}, {kTue, 4}, {kWed, 4}, {kFri, 4}}));
  EXPECT_EQ(Where(t, 1, 8), (Places{{kFri, 18}}));
  EXPECT_EQ(std::memcmp(&friday, &T(t).Day(Day(1, kFri)), sizeof friday), 0);
  EXPECT_EQ(T(t).f_top[0], 0);
}

// "Ücret Karşılığı" reported on Friday: a locked day's frozen value is then the
// whole week (Friday) or 0 (other days), so the hours present on a locked day are
// its own hours. 20 lessons still give exactly 5 paid hours whichever day is locked.
TEST_F(CalculatorTest, LockedDayOfAReportWeekdayReceiver) {
  io.Options.PayDef(4).SumDay = 5;
  for (int locked : {kMon, kFri}) {
    SCOPED_TRACE(locked);
    const int t = AddTeacher();
    WeekOfLessons(t, 1, 4);
    Calc(t);
    ASSERT_EQ(WeekCount(t, 1, 4), 5);
    LockDay(e, t, Day(1, locked), true);
    Calc(t);
    EXPECT_EQ(e.Calc.CurPaid, DayCount(t, Day(1, locked), 4));
    EXPECT_EQ(WeekCount(t, 1, 4), 5);
    EXPECT_EQ(e.Val.DayValue(0, kPaidHours, t, Day(1, kFri), 4), 5);
    EXPECT_EQ(T(t).f_top[0], 0);
  }
}

// A manual week keeps every byte and its balance; the next week starts from it.
TEST_F(CalculatorTest, ManualWeekKeepsHoursAndPassesItsBalanceOn) {
  struct Case {
    int balance, paid, planning;
    Places paidAt;
  };
  const Case cases[] = {
      // Two hours missing: one more paid, then one more planning hour.
      {-2, 6, 3, {}},
      // Three in excess: paid Mon, planning Mon, then paid Tue are taken away.
      {3, 3, 1, {{kWed, 4}, {kThu, 4}, {kFri, 4}}},
  };
  e.RecalcWeeks = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    const int t = AddTeacher();
    Lessons(t, Day(1, kMon), 1, 3);
    SetHour(e, t, Day(1, kMon), 9, 4, 1);  // a hand-kept paid hour
    T(t).ot[0] = 0;
    T(t).f_top[0] = c.balance;
    WeekOfLessons(t, 2, 4);
    std::vector<DayEntry> week1(T(t).Dy, T(t).Dy + 7);
    Calc(t, 1);
    EXPECT_EQ(std::memcmp(week1.data(), T(t).Dy, 7 * sizeof(DayEntry)), 0);
    EXPECT_EQ(T(t).f_top[0], c.balance);
    EXPECT_EQ(WeekCount(t, 2, 4), c.paid);
    EXPECT_EQ(WeekCount(t, 2, 8), c.planning);
    EXPECT_EQ(T(t).f_top[1], 0);
    if (!c.paidAt.empty()) {
      EXPECT_EQ(Where(t, 2, 4), c.paidAt);
      EXPECT_EQ(WeekCount(t, 2, 3), 15);  // taken-away paid hours are not salary hours again
      EXPECT_EQ(Where(t, 2, 8), (Places{{kFri, 18}}));
    }
  }
}

// Week 1 cannot place its planning hour (Monday is full, the other days locked):
// balance -1. Week 2 then places one hour more than its own due.
TEST_F(CalculatorTest, MissingHoursMoveIntoTheNextWeek) {
  e.RecalcWeeks = 2;
  const int t = AddTeacher(2);
  T(t).Week(1).SalaryHours = 0;
  Lessons(t, Day(1, kMon), 1, 18);
  for (int wd = kTue; wd <= kSun; ++wd) LockDay(e, t, Day(1, wd), true);
  WeekOfLessons(t, 2, 4);
  Calc(t, 1);
  EXPECT_EQ(WeekCount(t, 1, 4), 18);
  EXPECT_EQ(WeekCount(t, 1, 8), 0);
  EXPECT_EQ(T(t).f_top[0], -1);
  EXPECT_EQ(WeekCount(t, 2, 4), 6);
  EXPECT_EQ(WeekCount(t, 2, 8), 2);
  EXPECT_EQ(T(t).f_top[1], 0);
}

// A deducted absence on a lesson lowers the paid target hour for hour.
TEST_F(CalculatorTest, AbsencesOnALesson) {
  struct Case {
    int kind, paid, planning;
  };
  const Case cases[] = {{4, 5, 2} /* "Görev": not deducted */, {5, 4, 1} /* "Rapor" */, {1, 4, 1} /* "Devamsız" */};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int t = AddTeacher();
    WeekOfLessons(t, 1, 4);
    SetHourAbsence(e, t, Day(1, kMon), 1, c.kind);  // recalculates the week
    EXPECT_EQ(WeekCount(t, 1, 4), c.paid);
    EXPECT_EQ(WeekCount(t, 1, 8), c.planning);
    if (c.kind != 4) {
      EXPECT_EQ(Count(t, Day(1, kMon), 1, 4), 0);  // never paid on a deducted hour
    }
  }
}

// Holiday hours that do not keep lessons paid get no paid or planning hours.
TEST_F(CalculatorTest, HolidayDayGetsNoCalculatedHours) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  const int k = AddHoliday({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {});
  ASSERT_TRUE(SetDayHoliday(e, t, Day(1, kFri), k));
  EXPECT_EQ(e.Calc.WeekLessons, 16);
  EXPECT_EQ(WeekCount(t, 1, 4), 1);
  EXPECT_EQ(WeekCount(t, 1, 8), 1);
  EXPECT_EQ(DayCount(t, Day(1, kFri), 4) + DayCount(t, Day(1, kFri), 8), 0);
}

// Guidance target: the first guidance lesson of each day is examined, the last day
// decides; the minimum, the deduction switches and "Maaş Karşılığını tamamlamadan
// verme" act as set.
TEST_F(CalculatorTest, GuidanceTarget) {
  struct Case {
    const char* name;
    int lessons;
    int absenceMon, absenceWed;  // absence kind on the guidance lesson (-1: no lesson that day)
    bool holidayWed;             // the Wednesday guidance lesson lies on an unpaid holiday hour
    int min;
    bool keepReport, keepHoliday, afterSalary;
    int target;
  };
  const Case cases[] = {
      {"4 lessons + guidance not more than 5", 4, -1, 0, false, 5, false, false, false, 0},
      {"5 lessons + guidance more than 5", 5, -1, 0, false, 5, false, false, false, 2},
      {"deducted guidance lesson", 10, -1, 5, false, 0, false, false, false, 0},
      {"deducted, kept on report", 10, -1, 5, false, 0, true, false, false, 2},
      {"not deducted absence", 10, -1, 4, false, 0, false, false, false, 2},
      {"Monday deducted, Wednesday decides", 10, 5, 0, false, 0, false, false, false, 2},
      {"Monday paid, Wednesday deducted decides", 10, 0, 5, false, 0, false, false, false, 0},
      {"unpaid holiday hour", 10, -1, 0, true, 0, false, false, false, 0},
      {"unpaid holiday hour, kept", 10, -1, 0, true, 0, false, true, false, 2},
      {"after salary: 13 + 1 below 15", 13, -1, 0, false, 0, false, false, true, 0},
      {"after salary: 14 + 1 equals 15", 14, -1, 0, false, 0, false, false, true, 1},
      {"after salary: 15 + 1 above 15", 15, -1, 0, false, 0, false, false, true, 2},
      {"after salary never raises a refused target", 14, -1, 0, false, 20, false, false, true, 0},
  };
  const int hol = AddHoliday({1}, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = Settings();
    s.SetGuidanceMinLessons(c.min);
    s.SetGuidanceKeepOnReport(c.keepReport);
    s.SetGuidanceKeepOnHoliday(c.keepHoliday);
    s.SetGuidanceAfterSalary(c.afterSalary);
    const int t = AddTeacher();
    T(t).Week(1).PlanningDivisor = 0;
    for (int i = 0; i < c.lessons; ++i) Lessons(t, Day(1, kMon + i % 5), 2 + i / 5, 2 + i / 5);
    if (c.absenceMon >= 0) Lessons(t, Day(1, kMon), 1, 1, 2);
    Lessons(t, Day(1, kWed), 1, 1, 2);
    if (c.absenceMon > 0) T(t).Hour(Day(1, kMon), 1).Absence = static_cast<Byte>(c.absenceMon);
    if (c.absenceMon > 0) T(t).Hour(Day(1, kMon), 1).AbsencePaid = c.absenceMon == 4;
    if (c.absenceWed > 0) SetHourAbsence(e, t, Day(1, kWed), 1, c.absenceWed);
    if (c.holidayWed) {
      ASSERT_TRUE(SetDayHoliday(e, t, Day(1, kWed), hol));
    }
    Calc(t);
    EXPECT_EQ(e.Calc.GuidanceTarget, c.target);
    EXPECT_EQ(WeekCount(t, 1, 5), c.target);
    EXPECT_EQ(T(t).f_top[0], 0);
  }
}

// Where guidance pay hours go.
TEST_F(CalculatorTest, GuidancePlaces) {
  struct Case {
    const char* name;
    bool onLessonDay;
    int shape, day1, day2, lessonDay, lessons;
    bool lockMonday;
    Places at;
  };
  const Case cases[] = {
      {"1 + 1, Tuesday and Thursday", false, kShapeOnePlusOne, 1, 3, kMon, 10, false, {{kTue, 18}, {kThu, 18}}},
      {"lesson day Tuesday is the first day", true, kShapeOnePlusOne, 1, 3, kTue, 10, false, {{kTue, 18}, {kThu, 18}}},
      {"lesson day Wednesday, then the first chosen day", true, kShapeOnePlusOne, 1, 3, kWed, 10, false,
       {{kTue, 18}, {kWed, 18}}},
      {"both on one day", false, kShapeTwo, 2, 0, kMon, 10, false, {{kWed, 17}, {kWed, 18}}},
      {"1 + 1 with one hour due", false, kShapeOnePlusOne, 1, 3, kMon, 14, false, {{kTue, 18}}},
      {"first day locked: Friday from hour 1 up", false, kShapeTwo, 0, 0, kWed, 10, true, {{kFri, 1}, {kFri, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = Settings();
    s.SetGuidanceOnLessonDay(c.onLessonDay);
    s.SetGuidanceShape(c.shape);
    s.SetGuidanceDay1(c.day1);
    s.SetGuidanceDay2(c.day2);
    s.SetGuidanceAfterSalary(true);  // 14 lessons give one hour, 10 or more than 14 would give 0 or 2
    const int t = AddTeacher();
    T(t).Week(1).PlanningDivisor = 0;
    T(t).Week(1).SalaryHours = c.lessons == 14 ? 15 : 5;
    for (int i = 0; i < c.lessons; ++i) Lessons(t, Day(1, kMon + i % 5), 2 + i / 5, 2 + i / 5);
    Lessons(t, Day(1, c.lessonDay), 1, 1, 2);
    if (c.lockMonday) LockDay(e, t, Day(1, kMon), true);
    Calc(t);
    EXPECT_EQ(Where(t, 1, 5), c.at);
  }
}

// Social club hours: only without a guidance lesson, with the week's club mark and
// more lessons than the minimum; placed by shape and days, or by the fallback order.
TEST_F(CalculatorTest, SocialClub) {
  struct Case {
    const char* name;
    int club, min, shape, day1, day2;
    bool notOnEmptyDay, keepOnReport, guidanceLesson, wednesdayAbsent;
    Places at;
  };
  const Case cases[] = {
      {"on the chosen day", 1, 0, kShapeTwo, 2, 0, false, false, false, false, {{kWed, 17}, {kWed, 18}}},
      {"empty day skipped: fallback Monday", 1, 0, kShapeTwo, 2, 0, true, false, false, false, {{kMon, 17}, {kMon, 18}}},
      {"1 + 1", 1, 0, kShapeOnePlusOne, 1, 3, false, false, false, false, {{kTue, 18}, {kThu, 18}}},
      {"not more than the minimum", 1, 20, kShapeTwo, 2, 0, false, false, false, false, {}},
      {"week without club mark", 0, 0, kShapeTwo, 2, 0, false, false, false, false, {}},
      {"guidance lesson in the week", 1, 0, kShapeTwo, 2, 0, false, false, true, false, {}},
      {"absent day used when not kept", 1, 0, kShapeTwo, 2, 0, false, false, false, true, {{kWed, 17}, {kWed, 18}}},
      {"absent day avoided when kept", 1, 0, kShapeTwo, 2, 0, false, true, false, true, {{kMon, 17}, {kMon, 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalcSettings s = Settings();
    s.SetClubMinLessons(c.min);
    s.SetClubShape(c.shape);
    s.SetClubDay1(c.day1);
    s.SetClubDay2(c.day2);
    s.SetClubNotOnEmptyDay(c.notOnEmptyDay);
    s.SetClubKeepOnReport(c.keepOnReport);
    const int t = AddTeacher();
    T(t).Week(1).PlanningDivisor = 0;
    T(t).Week(1).SocialClub = static_cast<Byte>(c.club);
    for (int wd : {kMon, kTue, kThu, kFri}) Lessons(t, Day(1, wd), 1, 5);
    if (c.guidanceLesson) Lessons(t, Day(1, kTue), 6, 6, 2);
    if (c.wednesdayAbsent) SetDayAbsence(e, t, Day(1, kWed), 5);
    Calc(t);
    EXPECT_EQ(Where(t, 1, 6), c.at);
    EXPECT_EQ(WeekCount(t, 1, 4), 5);
  }
}

// Receivers: calculated hours go to the teacher's receiving definitions; a receiver
// that is not a calculated definition is never used (its typed hours stay).
TEST_F(CalculatorTest, ReceivingDefinitions) {
  io.Options.PayDef(22).IsLesson = 0;
  io.Options.PayDef(22).IsCalculated = 1;
  const int t = AddTeacher();
  T(t).upl = 22;
  WeekOfLessons(t, 1, 4);
  Calc(t);
  EXPECT_EQ(WeekCount(t, 1, 22), 5);
  EXPECT_EQ(WeekCount(t, 1, 4), 0);

  const int u = AddTeacher();
  T(u).upl = 23;  // "Nöbet" is an entry field
  WeekOfLessons(u, 1, 4);
  SetHour(e, u, Day(1, kMon), 10, 23, 2);
  Calc(u);
  EXPECT_EQ(Count(u, Day(1, kMon), 10, 23), 2);
  EXPECT_EQ(WeekCount(u, 1, 4), 5);
}

TEST_F(CalculatorTest, RecalculationReachFollowsTheDisplayPeriod) {
  const int t = AddTeacher();
  WeekOfLessons(t, 1, 4);
  WeekOfLessons(t, 2, 4);
  e.RecalcWeeks = 0;
  e.Calc.RecalculateAll(1);
  EXPECT_EQ(WeekCount(t, 1, 4), 0);
  e.RecalcWeeks = 1;
  e.Calc.RecalculateAll(1);
  EXPECT_EQ(WeekCount(t, 1, 4), 5);
  EXPECT_EQ(WeekCount(t, 2, 4), 0);
  e.RecalcWeeks = 60;
  e.Calc.RecalculateAll(400);  // stops at the last term day
  EXPECT_EQ(WeekCount(t, 2, 4), 0);
}

}  // namespace
}  // namespace dersova::test
