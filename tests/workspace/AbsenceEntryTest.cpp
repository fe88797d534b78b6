/*
 * Drives the absence entry window TDevamObj over the test::OctoberSchool data. After Open, a
 * teacher is chosen with SelectTeacher and a calendar cell with SelectDay, addressed by month
 * column (September is column 0) and day row; Key then writes that day's absence kind, or deletes
 * it with 0. The timesheet values, the count table from AbsenceCountCell and the calendar cells
 * from AbsenceCalendarCell read the same day records back. Cells that are no real date select
 * nothing, and keys then change nothing.
 */
#include <gtest/gtest.h>

#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "refdata/HolidayCalendar.h"
#include "workspace/AbsenceEntry.h"

using namespace dersova;

namespace {

// Calendar columns: 0 Eylül, 1 Ekim, ... 5 Şubat.
constexpr int kSep = 0, kOct = 1, kFeb = 5;

// A week of 20 lessons (Monday..Friday, hours 1..4) from monday on.
void GiveLessons(test::OctoberSchool& s, int t, int monday) {
  // Sets hours 1 to 4 on the five weekdays from the given Monday: 5 × 4 = 20 lessons, the count
  // the recalculation test relies on.
  for (int wd = 0; wd < 5; ++wd)
    for (int h = 1; h <= 4; ++h) SetHour(s.e, t, monday + wd, h, 1, 1);
}

}  // namespace

TEST(AbsenceEntry, FunctionKeysGiveTheKindsOfTheTimesheet) {
  // The index is the key number: F2 to F8 give the timesheet's kinds in its own order, and F0, F1,
  // F9 and F10 give −1.
  const int kinds[] = {-1, -1, 1, 2, 5, 6, 3, 4, 7, -1, -1};  // F0..F10
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(AbsenceKindOfFunctionKey(n), kinds[n]) << "F" << n;
  // F8 works although the status bar leaves it out.
  for (const std::string& s : AbsenceStatusTexts()) EXPECT_EQ(s.find("F8"), std::string::npos);
  EXPECT_EQ(AbsenceStatusTexts().back(), "Del=Devamsızlık Sil");
}

TEST(AbsenceEntry, ReportOnTwelveOctoberCountsInOctoberAndTheTermAndIsDeleted) {
  test::OctoberSchool s;
  TDevamObj a(s.e);
  a.Open();
  ASSERT_EQ(a.TeacherNo, 1);
  a.SelectTeacher(2);
  EXPECT_EQ(a.SelectDay(kOct, 12), s.Day(10, 12));
  EXPECT_EQ(a.BookDate, MakeDate(2024, 10, 12));
  // F4 gives kind 5, stored on teacher 2's 12 October only; teacher 1's day stays 0.
  ASSERT_TRUE(a.Key(AbsenceKindOfFunctionKey(4)));
  EXPECT_EQ(s.T(2).Day(s.Day(10, 12)).DayAbsence, 5);
  EXPECT_EQ(s.T(1).Day(s.Day(10, 12)).DayAbsence, 0);

  // Count rows are shifted by one because row 0 holds the headers, so October (column 1) is row 2;
  // the count column is the absence kind.
  const int octRow = kOct + 1;
  EXPECT_EQ(AbsenceCountCell(s.e, 2, octRow, 5).text, "1");
  EXPECT_EQ(AbsenceCountCell(s.e, 2, kCountTotalRow, 5).text, "1");
  EXPECT_EQ(AbsenceCountCell(s.e, 2, kCountTotalRow, kCountTotalColumn).text, "1");
  EXPECT_EQ(AbsenceCountCell(s.e, 2, octRow - 1, 5).text, "");  // September untouched
  EXPECT_EQ(AbsenceCountCell(s.e, 1, octRow, 5).text, "");      // another teacher untouched

  // Key 0 clears the day, and the totals go back to empty text because zero counts show as blank.
  ASSERT_TRUE(a.Key(0));  // Delete
  EXPECT_EQ(s.T(2).Day(s.Day(10, 12)).DayAbsence, 0);
  EXPECT_EQ(AbsenceCountCell(s.e, 2, kCountTotalRow, kCountTotalColumn).text, "");
}

TEST(AbsenceEntry, CellsThatAreNoDateSelectNothingAndKeysDoNothing) {
  test::OctoberSchool s;
  TDevamObj a(s.e);
  a.Open();
  EXPECT_FALSE(a.Key(1));  // no day clicked yet
  a.SelectDay(kOct, 3);
  const int date = a.BookDate;
  const struct {
    int col, row;
  } none[] = {{kSep, 31}, {kFeb, 29}, {kFeb, 30}, {-1, 1}, {12, 1}, {kOct, 0}, {kOct, 32}};
  for (const auto& c : none) {
    EXPECT_EQ(a.SelectDay(c.col, c.row), 0) << c.col << "/" << c.row;
    EXPECT_FALSE(a.Key(1));
    EXPECT_EQ(a.BookDate, date) << "a grey cell keeps the book's month";
  }
  for (int d = 1; d <= kTermDays; ++d) ASSERT_EQ(s.T(1).Day(d).DayAbsence, 0);
  // February 2025 has 28 days; the next school year's August still lies inside the term.
  EXPECT_EQ(a.SelectDay(kFeb, 28), s.Day(2, 28));
  EXPECT_EQ(a.SelectDay(11, 31), s.Day(8, 31));
}

TEST(AbsenceEntry, MarkRecalculatesTheWeekEvenBeforeTheTimesheetWindowOpened) {
  test::OctoberSchool s(1);
  // RecalcWeeks starts at 0 and becomes positive once the window is opened, so marks recalculate
  // even before the timesheet window has ever opened.
  ASSERT_EQ(s.e.RecalcWeeks, 0);
  s.e.IgnorePeriods = true;
  const int monday = s.Day(10, 7);
  TDevamObj a(s.e);
  a.Open();
  EXPECT_GT(s.e.RecalcWeeks, 0);
  GiveLessons(s, 1, monday);
  s.e.Calc.RecalculateFrom(1, monday);
  const int paidBefore = static_cast<int>(s.e.Val.RangeValue(0, kPaidHours, 1, monday, monday + 6, s.T(1).upl));
  ASSERT_EQ(paidBefore, 5);  // 20 lessons over 15 paid by the salary

  // With 15 hours paid by the salary, 20 lessons leave 5 paid hours; a kind 5 report on Tuesday
  // loses its four lessons, so 16 lessons leave 1, and deleting the mark brings back 5.
  a.SelectDay(kOct, 8);  // Tuesday: four lessons lost to a deducted report
  a.Key(5);
  EXPECT_EQ(s.e.Val.RangeValue(0, kLostToAbsence, 1, monday, monday + 6, 1), 4);
  EXPECT_EQ(s.e.Val.RangeValue(0, kPaidHours, 1, monday, monday + 6, s.T(1).upl), 1);
  a.Key(0);
  EXPECT_EQ(s.e.Val.RangeValue(0, kPaidHours, 1, monday, monday + 6, s.T(1).upl), 5);
}

TEST(AbsenceEntry, CountTableColumnsAndColours) {
  test::OctoberSchool s(1);
  TDevamObj a(s.e);
  a.Open();
  for (int day : {1, 2, 3}) {
    a.SelectDay(kOct, day);
    a.Key(day == 3 ? 9 : 1);  // a kind above 7 has no column of its own
  }
  // Days 1 and 2 count under kind 1 in October, while the total column also counts day 3's kind 9,
  // so the seven kind columns sum to 2 against a total of 3.
  EXPECT_EQ(AbsenceCountCell(s.e, 1, kOct + 1, 1).text, "2");
  EXPECT_EQ(AbsenceCountCell(s.e, 1, kOct + 1, kCountTotalColumn).text, "3");
  EXPECT_EQ(AbsenceCountCell(s.e, 1, kCountTotalRow, kCountTotalColumn).text, "3");
  int sum = 0;
  for (int k = 1; k <= 7; ++k) sum += atoi(AbsenceCountCell(s.e, 1, kCountTotalRow, k).text.c_str());
  EXPECT_EQ(sum, 2);

  const OptionRecord& o = s.io.Options;
  // Header row 0 takes each kind's short name and background from the options; column 0 names the
  // months from September to August, then the total row.
  const CellContent head = AbsenceCountCell(s.e, 1, 0, 5);
  EXPECT_EQ(head.text, o.AbsenceKind(5).ShortName.Get());
  EXPECT_EQ(head.back, o.AbsenceKind(5).BackColor);
  EXPECT_EQ(AbsenceCountCell(s.e, 1, 0, kCountTotalColumn).text, "Top.");
  EXPECT_EQ(AbsenceCountCell(s.e, 1, 1, 0).text, "Eylül");
  EXPECT_EQ(AbsenceCountCell(s.e, 1, 12, 0).text, "Ağustos");
  EXPECT_EQ(AbsenceCountCell(s.e, 1, kCountTotalRow, 0).text, "Toplam");
  const CellContent total = AbsenceCountCell(s.e, 1, kCountTotalRow, 3);
  EXPECT_EQ(total.back, kColorTotalBack);
  EXPECT_EQ(total.fore, kCalendarRed);
  EXPECT_EQ(AbsenceCountCell(s.e, 1, 4, kCountTotalColumn).back, kColorTotalBack);
  const CellContent corner = AbsenceCountCell(s.e, 1, kCountTotalRow, kCountTotalColumn);
  EXPECT_EQ(corner.back, kColorCornerBack);
  EXPECT_EQ(corner.fore, kColorCornerFore);
}

TEST(AbsenceEntry, CalendarCells) {
  test::OctoberSchool s(1);
  const OptionRecord& o = s.io.Options;
  SetDayAbsence(s.e, 1, s.Day(10, 8), 4);
  const CellContent head = AbsenceCalendarCell(s.e, 1, 0, kOct, false);
  EXPECT_EQ(head.text, "Ekim");
  EXPECT_EQ(head.back, kColorSkyBlue);
  EXPECT_EQ(head.fore, kCalendarRed);
  const CellContent grey = AbsenceCalendarCell(s.e, 1, 31, kSep, false);
  EXPECT_EQ(grey.text, "");
  EXPECT_EQ(grey.back, kCalendarGrey);
  // 7 October 2024 is a Monday and shows white; Saturday 5 October shows silver, its day number
  // padded to two digits with a trailing space.
  EXPECT_EQ(AbsenceCalendarCell(s.e, 1, 7, kOct, false).back, kColorWhite);  // Monday
  const CellContent sat = AbsenceCalendarCell(s.e, 1, 5, kOct, false);
  EXPECT_EQ(sat.text, "05 ");
  EXPECT_EQ(sat.back, kColorSilver);
  // The last argument marks the cell as selected; a day with an absence takes that kind's colours
  // from the options.
  const CellContent marked = AbsenceCalendarCell(s.e, 1, 8, kOct, true);
  EXPECT_EQ(marked.back, o.AbsenceKind(4).BackColor);
  EXPECT_EQ(marked.fore, o.AbsenceKind(4).TextColor);
  EXPECT_TRUE(marked.selected);
}

TEST(AbsenceEntry, BookDateBeforeAnyClickIsTheCurrentPayMonth) {
  test::OctoberSchool s(1);
  TDevamObj a(s.e);
  a.Open();
  int y;
  unsigned m, d;
  SplitDate(a.BookDate, y, m, d);
  EXPECT_EQ(y, 2024);
  EXPECT_EQ(m, 10u);
  int col = -1, row = -1;
  ASSERT_TRUE(a.CellOfDate(a.BookDate, col, row));
  EXPECT_EQ(col, kOct);
  // CellOfDate and DayOfCell agree: the book date's cell maps back to its term day, 31 August 2025
  // lands in column 11, and 1 September 2025 has no cell.
  EXPECT_EQ(a.DayOfCell(col, row), DateToTermDay(s.io.TermBaseDate, a.BookDate));
  EXPECT_TRUE(a.CellOfDate(MakeDate(2025, 8, 31), col, row));
  EXPECT_EQ(col, 11);
  EXPECT_FALSE(a.CellOfDate(MakeDate(2025, 9, 1), col, row));  // the next school year

  // Without a pay month the book still lands inside the school year.
  s.io.CurrentMonthNo = 0;
  // With no current pay month the default book date still lies between 1 September 2024 and 31
  // August 2025.
  const int date = DefaultBookDate(s.io);
  EXPECT_GE(date, MakeDate(2024, 9, 1));
  EXPECT_LE(date, MakeDate(2025, 8, 31));
}
