/*
 * Tests the calendar grid cells. CalendarCell takes the options, the school year, the term base
 * date, the collected holiday days, a row (0 for the month name, 1 to 31 for the day) and a month
 * column counted from September, and returns the text with its fore and back colours.
 * CollectHolidayDays reduces the teachers' per-day holiday numbers to one kind per term day, and
 * the cell is then coloured from that kind's entry in the options. The legend and absence-kind
 * views, and a deduction choice kept across saving and reopening, are checked too.
 */
#include "TermFixture.h"
#include "refdata/AbsenceKinds.h"
#include "refdata/HolidayCalendar.h"
#include "refdata/Teachers.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"

namespace dersova {
namespace {

class HolidayCalendarTest : public test::TermFixture {
 protected:
  // Cell reads days_, so Collect() must run again after the teachers change and before Cell is
  // called.
  CellContent Cell(int row, int col) {
    return CalendarCell(io().Options, io().EduYear(), io().TermBaseDate, days_, row, col, false);
  }
  void Collect() { days_ = CollectHolidayDays(io().Teachers); }
  HolidayDays days_{};
};

// Month columns start at September = 0, so February is 5 and August 11.
constexpr int kFebruary = 5, kSeptember = 0, kAugust = 11;

TEST_F(HolidayCalendarTest, MonthsDaysAndWeekends) {
  Collect();
  EXPECT_EQ(Cell(0, kSeptember).text, "Eylül");
  EXPECT_EQ(Cell(0, kSeptember).fore, kCalendarRed);
  EXPECT_EQ(Cell(0, kSeptember).back, kColorSkyBlue);
  EXPECT_EQ(Cell(0, kAugust).text, "Ağustos");
  // February 2025 has 28 days; rows 29..31 are grey and empty.
  EXPECT_EQ(Cell(28, kFebruary).text, "28 ");
  // Days a month does not have are grey and empty.
  for (int r : {29, 30, 31}) {
    EXPECT_EQ(Cell(r, kFebruary).back, kCalendarGrey);
    EXPECT_EQ(Cell(r, kFebruary).text, "");
  }
  // 1 September 2024 is a Sunday, 2 September a Monday.
  EXPECT_EQ(Cell(1, kSeptember).back, kColorSilver);
  EXPECT_EQ(Cell(2, kSeptember).back, kColorWhite);
  EXPECT_EQ(Cell(2, kSeptember).text, "02 ");
  EXPECT_EQ(Cell(31, kSeptember).back, kCalendarGrey);
}

// The 2023 term's February is in 2024, a leap year, so day 29 has text and day 30 is grey.
TEST(HolidayCalendarLeap, FebruaryOfALeapYearHas29Days) {
  OptionRecord o{};
  HolidayDays none{};
  const int base = TermBaseDateOf(2023);
  EXPECT_EQ(CalendarCell(o, 2023, base, none, 29, kFebruary, false).text, "29 ");
  EXPECT_EQ(CalendarCell(o, 2023, base, none, 30, kFebruary, false).back, kCalendarGrey);
}

TEST_F(HolidayCalendarTest, HolidaysShowInTheirKindsColours) {
  Collect();  // no teachers: no day is a holiday
  for (int r = 1; r <= 31; ++r) EXPECT_NE(Cell(r, 1).back, io().Options.HolidayKind(2).BackColor);

  auto& list = io().Teachers;
  const int a = AddTeacher(list, "A", ""), b = AddTeacher(list, "B", "");
  io().Options.HolidayKind(2).BackColor = 0x123456;
  io().Options.HolidayKind(2).TextColor = 0x654321;
  // DateToTermDay turns a date into a term-day index, the same index that days_ and Day() use.
  const int oct29 = DateToTermDay(io().TermBaseDate, MakeDate(2024, 10, 29));
  const int jan1 = DateToTermDay(io().TermBaseDate, MakeDate(2025, 1, 1));
  list.Find(b)->Day(oct29).DayHoliday = 2;  // the first teacher without, the second with
  // Kind 15 has no entry, so 1 January (row 1, column 4) uses the colours for a holiday without a
  // kind.
  list.Find(a)->Day(jan1).DayHoliday = 15;  // a holiday number with no kind entry
  list.Find(a)->Day(jan1 + 1).DayHoliday = 3;
  list.Find(b)->Day(jan1 + 1).DayHoliday = 4;
  Collect();
  for (int d = 1; d <= kTermDays; ++d) ASSERT_EQ(days_[d], HolidayKindOfDay(list, d)) << d;
  // Both teachers mark the day after 1 January; teacher a comes first in the list, so its kind 3
  // wins over b's 4.
  EXPECT_EQ(days_[jan1 + 1], 3);  // the first teacher in list order decides

  const CellContent oct = Cell(29, 1);
  EXPECT_EQ(oct.back, 0x123456);
  EXPECT_EQ(oct.fore, 0x654321);
  EXPECT_EQ(oct.text, "29 ");
  EXPECT_EQ(Cell(28, 1).back, kColorWhite);  // Monday 28 October
  EXPECT_EQ(Cell(1, 4).back, kHolidayWithoutKindBack);
  EXPECT_EQ(Cell(1, 4).fore, kHolidayWithoutKindFore);
}

TEST_F(HolidayCalendarTest, LegendAndAbsenceKinds) {
  TViewObj v;
  FillHolidayLegendView(v);
  EXPECT_EQ(v.RowCount, 7);
  EXPECT_EQ(ViewCell(v, io(), 7, 1, false, false).text, "TATİL-07");
  EXPECT_EQ(ViewCell(v, io(), 0, 1, false, false).text, "");

  OptionRecord& o = io().Options;
  // SetDeduction ignores kind 13 and changes only the kind it names, so kind 9 keeps its value.
  // Kind 4 starts as "Kesinti Yapma" until it is set to 0.
  ASSERT_EQ(DeductionChoice(o, 3), 0);
  const Integer kind9 = o.AbsenceKind(9).NoDeduction;
  SetDeduction(o, 3, 1);
  SetDeduction(o, 13, 1);  // ignored
  EXPECT_EQ(o.AbsenceKind(3).NoDeduction, 1);
  EXPECT_EQ(o.AbsenceKind(9).NoDeduction, kind9);
  FillAbsenceView(v);
  EXPECT_EQ(v.RowCount, 7);
  EXPECT_EQ(ViewCell(v, io(), 3, 1, false, false).text, "İzin");
  EXPECT_EQ(ViewCell(v, io(), 3, 4, false, false).text, "Kesinti Yapma");
  EXPECT_EQ(ViewCell(v, io(), 4, 4, false, false).text, "Kesinti Yapma");  // "Görev" by default
  SetDeduction(o, 4, 0);
  EXPECT_EQ(ViewCell(v, io(), 4, 4, false, false).text, "Kesinti Yap");

  // The choice survives saving and reopening the term.
  io().SaveAll();
  // A new TIOObj on the fixture's folder reloads the saved options, which hold the choice made for
  // kind 3.
  TIOObj again(drive_);
  again.OpenTerm();
  EXPECT_EQ(DeductionChoice(again.Options, 3), 1);
}

}  // namespace
}  // namespace dersova
