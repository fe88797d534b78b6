#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <memory>

#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "common/OctoberSchool.h"
#include "workspace/Workspace.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

// The October school with the switches the workspace sets when it opens.
struct Term : test::OctoberSchool {
  explicit Term(int teachers = 2) : OctoberSchool(teachers) {
    e.IgnorePeriods = true;
    e.RecalcWeeks = 5;
  }
};

// Counts of f per hour of a day, as "h:n" pairs.
std::string HoursOf(const TeacherType& t, int day, int f) {
  std::string s;
  for (int h = 1; h <= kDayHours; ++h)
    if (int n = t.Hour(day, h).Counts[f - 1]) s += std::to_string(h) + ":" + std::to_string(n) + " ";
  return s;
}

}  // namespace

TEST(WeekOps, SpreadOverWeekPattern) {
  const std::array<int, 5> expected[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 0, 1, 0, 1},
                                         {1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {2, 1, 1, 1, 1}, {2, 1, 1, 1, 2}};
  for (int n = 0; n <= 7; ++n) EXPECT_EQ(SpreadShares(n), expected[n]) << n;

  Term term;
  const int monday = term.Day(10, 7);
  term.T(1).Hour(monday + 1, 18).Counts[0] = 1;  // Tuesday's last hour is taken by a lesson
  SpreadOverWeek(term.e, 1, monday + 2, 23, 7);
  EXPECT_EQ(HoursOf(term.T(1), monday, 23), "18:2 ");
  EXPECT_EQ(HoursOf(term.T(1), monday + 1, 23), "17:1 ");
  EXPECT_EQ(HoursOf(term.T(1), monday + 4, 23), "18:2 ");
  // Spreading again replaces the week's hours of the duty.
  SpreadOverWeek(term.e, 1, monday, 23, 1);
  EXPECT_EQ(HoursOf(term.T(1), monday, 23), "18:1 ");
  EXPECT_EQ(HoursOf(term.T(1), monday + 4, 23), "");
}

TEST(WeekOps, GiveToDay) {
  Term term;
  const int d = term.Day(10, 8);
  GiveToDay(term.e, 1, d, 23, 2);
  EXPECT_EQ(HoursOf(term.T(1), d, 23), "18:2 ");
  GiveToDay(term.e, 1, d, 23, 3);  // the hour holding it gets the new count
  EXPECT_EQ(HoursOf(term.T(1), d, 23), "18:3 ");
  term.T(1).Hour(d, 18).Counts[9] = 3;  // a total's count stays in the hour until cleared
  GiveToDay(term.e, 1, d, 23, 0);
  EXPECT_TRUE(HourIsEmpty(term.T(1).Hour(d, 18)));
  // A full day gives hour 18.
  for (int h = 1; h <= kDayHours; ++h) term.T(1).Hour(d, h).Counts[11] = 1;
  GiveToDay(term.e, 1, d, 12, 4);
  EXPECT_EQ(term.T(1).Hour(d, 18).Counts[11], 4);

  LastExtraHours last;
  EXPECT_FALSE(RepeatExtraHours(term.e, last, 2, d));
  last = {23, 5, true};
  EXPECT_TRUE(RepeatExtraHours(term.e, last, 2, d));
  EXPECT_EQ(HoursOf(term.T(2), d - 1, 23), "18:1 ");  // Monday of that week
}

TEST(WeekOps, CopyWeekOnlyListedDefinitionsWithSwitchOn) {
  Term term;
  auto& o = term.io.Options;
  const int s = term.Day(10, 7), g = s + 7;
  TeacherType& t = term.T(1);
  t.Hour(s, 1).Counts[0] = 1;
  t.Hour(s, 1).Counts[2] = 1;
  t.Hour(s, 2).Counts[22] = 1;  // duty 23
  t.Hour(s, 3).Counts[11] = 1;  // 12
  t.Week(WeekOf(s)).SalaryHours = 20;
  t.Hour(g, 1).Counts[3] = 1;  // a paid hour in the target is replaced
  o.PayDef(12).CopyWithWeek = 0;
  CopyWeek(term.e, 1, s, g, {1, 23, 12});
  EXPECT_EQ(t.Hour(g, 1).Counts[0], 1);
  EXPECT_EQ(t.Hour(g, 1).Counts[2], 0);  // lessons arrive without salary mark
  EXPECT_EQ(t.Hour(g, 1).Counts[3], 0);
  EXPECT_EQ(t.Hour(g, 2).Counts[22], 1);
  EXPECT_EQ(t.Hour(g, 3).Counts[11], 0);  // listed, switch off
  EXPECT_EQ(t.Week(WeekOf(g)).SalaryHours, 20);
  // Not listed: not copied.
  t.Hour(s, 4).Counts[20] = 1;
  CopyWeek(term.e, 1, s, g, {1});
  EXPECT_EQ(t.Hour(g, 4).Counts[20], 0);
  EXPECT_TRUE(HourIsEmpty(term.T(2).Hour(g, 1)));  // only the one teacher
}

TEST(WeekOps, ClearWeekWithLessonsAlsoClearsSalaryHours) {
  Term term;
  auto& o = term.io.Options;
  const int m = term.Day(10, 14);
  for (int no : {1, 2}) {
    SetHour(term.e, no, m, 1, 1, 1);
    SetHour(term.e, no, m + 1, 2, 23, 1);
  }
  o.PayDef(3).ClearWithWeek = 0;
  o.PayDef(23).ClearWithWeek = 0;
  ClearWeek(term.e, 0, m);
  EXPECT_EQ(o.PayDef(3).ClearWithWeek, 1);
  for (int no : {1, 2}) {
    EXPECT_EQ(term.T(no).Hour(m, 1).Counts[0], 0);
    EXPECT_EQ(term.T(no).Hour(m, 1).Counts[2], 0);
    EXPECT_EQ(term.T(no).Hour(m + 1, 2).Counts[22], 1);
  }
}

TEST(WeekOps, HolidaysLocksAndManualWeeks) {
  Term term;
  const int d = term.Day(10, 29);
  HolidayInput in;
  in.day = d;
  in.fullDay = false;  // half day with no hour chosen covers no hour
  in.name = "CUMHURİYET BAYRAMI";
  auto out = GiveHoliday(term.e, in);
  ASSERT_EQ(out.no, 1) << out.error;
  const HolType* h = term.io.Holidays.Find(1);
  for (Byte b : h->hr) EXPECT_EQ(b, 0);
  EXPECT_EQ(h->sz, 1);
  EXPECT_EQ(term.T(1).Day(d).DayHoliday, 1);
  EXPECT_EQ(term.T(2).Hour(d, 3).Holiday, 0);
  EXPECT_EQ(fs::file_size(term.io.TermFolder / "holiday.fr2"), sizeof(HolType));

  LockDays(term.e, 0, d, true);
  EXPECT_EQ(term.T(1).Lk[d - 1], 1);
  EXPECT_EQ(term.T(2).Lk[d - 1], 1);
  LockDays(term.e, 2, d, false);
  EXPECT_EQ(term.T(1).Lk[d - 1], 1);
  EXPECT_EQ(term.T(2).Lk[d - 1], 0);

  SetWeekManual(term.e, 1, WeekOf(d));
  EXPECT_EQ(term.T(1).ot[WeekOf(d) - 1], 0);
  EXPECT_EQ(term.T(2).ot[WeekOf(d) - 1], 1);
  SetWeekAutomatic(term.e, 0, WeekOf(d));
  EXPECT_EQ(term.T(1).ot[WeekOf(d) - 1], 1);
}

TEST(WeekOps, AHolidaysPaidChoiceHoldsInBothEvaluatorsAndWhenLocked) {
  Term term(1);
  HolidayInput first;
  first.day = term.Day(10, 28);
  ASSERT_EQ(GiveHoliday(term.e, first).no, 1);
  // The second holiday keeps duty 23 paid.
  const int d = term.Day(10, 29);
  SetHour(term.e, 1, d, 9, 23, 1);
  HolidayInput second;
  second.day = d;
  second.paid[22] = 1;
  ASSERT_EQ(GiveHoliday(term.e, second).no, 2);
  EXPECT_EQ(term.io.Holidays.Find(2)->hl[22], 1);
  EXPECT_EQ(term.e.Val.DefValue(1, 0, 1, d, 23), 1);
  EXPECT_EQ(term.e.Puan.DayValuePuan(0, 1, d, 23), 1);
  LockDay(term.e, 1, d, true);
  EXPECT_EQ(term.e.Val.DefValue(1, 0, 1, d, 23), 1);  // locking does not change pay
}

// "TATİL VER" keeps its last choice in holiday kind 1 and offers it for the next
// holiday. Hand-worked: a duty of definition 23 with count 2 in hour 9 of each holiday
// day; the first holiday keeps 23 paid (2), the second does not (0). Changing the
// dialog's choice, or giving the second holiday, leaves the first one's pay as given.
TEST(WeekOps, LaterHolidayChoicesLeaveAGivenHolidaysPay) {
  Term term(1);
  const int d1 = term.Day(10, 28), d2 = term.Day(10, 29);
  SetHour(term.e, 1, d1, 9, 23, 2);
  SetHour(term.e, 1, d2, 9, 23, 2);
  auto both = [&](int d) {
    return std::pair{term.e.Val.DefValue(1, 0, 1, d, 23), term.e.Puan.DayValuePuan(0, 1, d, 23)};
  };
  OptionRecord& o = term.io.Options;
  o.HolidayKind(1).Paid[22] = 1;  // the dialog's choice: "Kesinti Yapma" for 23
  HolidayInput first;
  first.day = d1;
  for (int f = 0; f < kPayDefs; ++f) first.paid[f] = o.HolidayKind(1).Paid[f];
  ASSERT_EQ(GiveHoliday(term.e, first).no, 1);
  EXPECT_EQ(both(d1), std::pair(2, 2));

  o.HolidayKind(1).Paid[22] = 0;  // the next use of the dialog, "Tümünü Kes"
  EXPECT_EQ(both(d1), std::pair(2, 2));
  HolidayInput second;
  second.day = d2;
  for (int f = 0; f < kPayDefs; ++f) second.paid[f] = o.HolidayKind(1).Paid[f];
  ASSERT_EQ(GiveHoliday(term.e, second).no, 2);
  EXPECT_EQ(both(d1), std::pair(2, 2));
  EXPECT_EQ(both(d2), std::pair(0, 0));
  LockDay(term.e, 1, d1, true);
  o.HolidayKind(2).Paid[22] = 1;
  EXPECT_EQ(both(d1), std::pair(2, 2));
  EXPECT_EQ(both(d2), std::pair(0, 0));
}

TEST(Workspace, OpeningKeysAndDoubleClick) {
  Term term(3);
  HolidayInput in;
  in.day = term.Day(10, 29);
  ASSERT_EQ(GiveHoliday(term.e, in).no, 1);
  const int late = term.AddTeacher("SONRADAN GELEN");  // added after the holiday was given
  Workspace ws(term.e);
  ASSERT_TRUE(ws.Open());
  // October 2024: Tuesday 1st .. Thursday 31st: five weeks from Monday 30 September.
  EXPECT_EQ(ws.period.WC, 5);
  EXPECT_EQ(ws.DayColumns(), 35);
  EXPECT_EQ(ws.period.p_x1, term.Day(9, 30));
  EXPECT_EQ(DayWeekday(ws.period.p_x1), 1);
  EXPECT_EQ(term.T(late).Day(in.day).DayHoliday, 1);
  EXPECT_TRUE(term.e.IgnorePeriods);

  // F9 on an empty hour gives a salary-paid lesson, again removes it.
  ws.Select(1, kFixedColumns + 7);  // Monday of week 2 of the month
  EXPECT_EQ(ws.Index1, term.Day(10, 7));
  EXPECT_TRUE(ws.ToggleLesson(1, 3, 1));
  EXPECT_EQ(term.T(1).Hour(ws.Index1, 3).Counts[0], 1);
  EXPECT_EQ(term.T(1).Hour(ws.Index1, 3).Counts[2], 1);
  // The one-teacher rebuild gives the lists a full rebuild would.
  EXPECT_EQ(ws.summary, SummaryDefList(term.e, ws.rows, 0));
  EXPECT_EQ(ws.defLists, TeacherDefLists(term.e, ws.rows, ws.period.p_x1, ws.period.p_x2));
  EXPECT_TRUE(ws.ToggleLesson(1, 3, 1));
  EXPECT_TRUE(HourIsEmpty(term.T(1).Hour(ws.Index1, 3)));
  EXPECT_EQ(ws.summary, SummaryDefList(term.e, ws.rows, 0));
  EXPECT_EQ(ws.defLists, TeacherDefLists(term.e, ws.rows, ws.period.p_x1, ws.period.p_x2));
  // F9 on a duty is refused.
  SetHour(term.e, 1, ws.Index1, 4, 23, 1);
  EXPECT_FALSE(ws.ToggleLesson(1, 4, 1));
  EXPECT_EQ(term.T(1).Hour(ws.Index1, 4).Counts[22], 1);
  EXPECT_EQ(term.T(1).Hour(ws.Index1, 4).Counts[0], 0);

  // Double-click: nothing in an automatic week, a toggle in a manual week.
  EXPECT_TRUE(ws.ToggleLesson(2, 1, 1));
  EXPECT_FALSE(ws.TogglePaid(2, 1));
  SetWeekManual(term.e, 1, ws.CurrentWeek);
  HourEntry& h = term.T(1).Hour(ws.Index1 + 1, 1);
  const bool wasSalary = h.Counts[2] == 1;
  ASSERT_TRUE(ws.TogglePaid(2, 1));
  EXPECT_EQ(h.Counts[2], wasSalary ? 0 : 1);
  EXPECT_EQ(h.Counts[3], wasSalary ? 1 : 0);
  ASSERT_TRUE(ws.TogglePaid(2, 1));
  EXPECT_EQ(h.Counts[2], wasSalary ? 1 : 0);

  // Week settings: 18 for the week, then to every later week.
  ws.SetSalaryHours(18);
  ws.ApplyWeekToFollowing();
  for (int w = ws.CurrentWeek; w <= kTermWeeks; ++w) EXPECT_EQ(term.T(1).Week(w).SalaryHours, 18) << w;
  EXPECT_EQ(term.T(1).Week(ws.CurrentWeek - 1).SalaryHours, 15);

  // Holiday buttons follow the selected day.
  ws.Select(1, kFixedColumns + ws.RowOfTeacher(1) * 0 + (in.day - ws.period.p_x1));
  EXPECT_FALSE(ws.HolidayGiveEnabled());
  EXPECT_TRUE(ws.HolidayRemoveEnabled());
  ws.Select(1, 1);
  EXPECT_FALSE(ws.HolidayRemoveEnabled());
}

// A day with a whole-day absence is red, deducted ("Devamsız", value 0) or not
// ("Görev").
TEST(Workspace, WholeDayAbsenceIsRed) {
  Term term(1);
  Workspace ws(term.e);
  ASSERT_TRUE(ws.Open());
  const int mon = term.Day(10, 7);
  for (int d = mon; d < mon + 2; ++d) SetHour(term.e, 1, d, 1, 1, 1);
  SetDayAbsence(term.e, 1, mon, 1);      // deducted
  SetDayAbsence(term.e, 1, mon + 1, 4);  // not deducted
  ws.RebuildLists();
  auto colors = [&](int day) {
    std::vector<Integer> out;
    for (const auto& l : TeacherGridCell(ws, 1, kFixedColumns + (day - ws.period.p_x1)).lines) out.push_back(l.color);
    return out;
  };
  ASSERT_FALSE(colors(mon).empty());
  for (Integer c : colors(mon)) EXPECT_EQ(c, kColorAbsent);
  for (Integer c : colors(mon + 1)) EXPECT_EQ(c, kColorAbsent);
}

TEST(Workspace, GridCellsCarryMeaning) {
  Term term(1);
  Workspace ws(term.e);
  ASSERT_TRUE(ws.Open());
  const int mon = term.Day(10, 7);
  ws.Select(1, kFixedColumns + (mon - ws.period.p_x1));
  ws.ToggleLesson(1, 1, 1);
  SetDayAbsence(term.e, 1, mon + 1, 1);
  ws.RebuildLists();
  // The header of a day column shows its day of the month.
  EXPECT_EQ(TeacherGridCell(ws, 0, kFixedColumns).lines.at(0).text, "30");
  const GridCell sat = TeacherGridCell(ws, 1, kFixedColumns + (mon + 5 - ws.period.p_x1));
  EXPECT_EQ(sat.back, kColorAqua);
  const GridCell tue = TeacherGridCell(ws, 1, kFixedColumns + (mon + 1 - ws.period.p_x1));
  EXPECT_EQ(tue.back, kColorSelectedWeek);
  ASSERT_FALSE(tue.lines.empty());
  EXPECT_NE(tue.lines[0].text.find("D"), std::string::npos);  // the absence abbreviation
  EXPECT_EQ(TeacherGridCell(ws, 1, 1).lines.at(0).text, " ÖĞRETMEN 1");
  const GridCell week = WeekGridCell(ws, 1, 1);
  ASSERT_EQ(week.lines.size(), 1u);
  EXPECT_EQ(week.lines[0].text.substr(0, 1), "X");
  EXPECT_EQ(WeekGridCell(ws, 0, 0).lines[0].text, std::to_string(WeekOf(mon)) + ".HAFTA");
  EXPECT_EQ(WeekGridCell(ws, 2, 0).lines[0].text, "08.10.2024 Salı");
  EXPECT_EQ(WeekGridCell(ws, 6, 5).back, kColorAqua);
  EXPECT_GE(WeekPanelColumns(ws), 1);
}

// A damaged month list gives period dates at the ends of the 32-bit range: nothing to
// show, and no signed overflow on the way (UBSan checks it).
TEST(DisplayPeriod, ExtremePeriodDatesShowNothing) {
  TIOObj io(fs::temp_directory_path() / "dersova-no-drive");
  io.TermBaseDate = TermBaseDateOf(2024);
  for (auto [start, end] : {std::pair{INT32_MIN, INT32_MAX}, std::pair{INT32_MIN, io.TermBaseDate + 10},
                            std::pair{io.TermBaseDate + 10, INT32_MAX}, std::pair{INT32_MAX - 1, INT32_MAX}}) {
    for (auto& s : io.Options.PeriodStart) s = start;
    for (auto& e : io.Options.PeriodEnd) e = end;
    EXPECT_FALSE(ComputeDisplayPeriod(io).Valid()) << start << ".." << end;
  }
}
