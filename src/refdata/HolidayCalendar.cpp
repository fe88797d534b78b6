/*
 * Builds the school-year calendar grid, with one column per month from September and one row per
 * day. CollectHolidayDays is run once to get the holiday number of each term day. CalendarCell
 * then combines the plain day cell from CalendarDayCell with that number's colours. Also builds
 * the legend view of holiday kinds.
 */
#include "refdata/HolidayCalendar.h"

#include "store/Calendar.h"
#include "store/GridCell.h"
#include "store/Text.h"

namespace dersova {

const int kLegendWidths[3] = {25, 125, 50};

int CalendarMonth(int col) {
  if (col < 0 || col >= kCalendarColumns) return 0;
  // Shifts columns so that column 0 is September. Col 0: (0+8)%12+1 = 9. Col 3: 11%12+1 = 12. Col
  // 4: 12%12+1 = 1. Col 11: 19%12+1 = 8.
  return (col + 8) % 12 + 1;
}

const std::string& CalendarMonthName(int col) {
  static const std::string kNames[kCalendarColumns] = {"Eylül", "Ekim",  "Kasım", "Aralık", "Ocak",    "Şubat",
                                                       "Mart",  "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos"};
  // Out-of-range columns get a static empty string, so the returned reference stays valid.
  static const std::string kNone;
  return (col >= 0 && col < kCalendarColumns) ? kNames[col] : kNone;
}

HolidayDays CollectHolidayDays(const TeacherList& teachers) {
  // Same answer as HolidayKindOfDay for every day, walking each record once
  // instead of visiting every record for every day.
  HolidayDays days{};
  for (const auto& t : teachers)
    for (int d = 1; d <= kTermDays; ++d)
      if (days[d] == 0) days[d] = t->Day(d).DayHoliday;
  return days;
}

void HolidayColors(const OptionRecord& o, int k, Integer& back, Integer& fore) {
  if (k >= 1 && k <= kHolidayKinds) {
    back = o.HolidayKind(k).BackColor;
    // The text colour is chosen by ReadableTextColor from the kind's back colour and its
    // configured text colour.
    fore = ReadableTextColor(back, o.HolidayKind(k).TextColor);
  } else {
    back = kHolidayWithoutKindBack;
    fore = kHolidayWithoutKindFore;
  }
}

CellContent CalendarDayCell(int eduYear, int termBaseDate, int row, int col, bool selected, int& termDay) {
  termDay = 0;
  CellContent c;
  c.selected = selected;
  c.align = CellAlign::Center;
  const int month = CalendarMonth(col);
  if (month == 0) return c;
  if (row <= 0) {
    c.header = true;
    c.text = CalendarMonthName(col);
    c.back = kColorSkyBlue;
    c.fore = kCalendarRed;
    return c;
  }
  const int year = MonthYear(eduYear, month);
  const int first = MakeDate(year, static_cast<unsigned>(month), 1);
  // Rows past the month's length are grey cells, for example row 31 in a 30-day month.
  if (row > DaysInMonthOf(first)) {
    c.back = kCalendarGrey;
    return c;
  }
  const int date = first + row - 1;
  c.text = ZeroPad(row, 2) + " ";
  // Weekdays 6 and 7 are treated as the weekend, the same numbering PeriodOf uses to step back to
  // Monday.
  c.back = WeekdayOf(date) >= 6 ? kColorSilver : kColorWhite;
  c.fore = kColorBlack;
  // Calendar days outside term days 1..kTermDays keep termDay 0, so no holiday colour applies to
  // them.
  if (const int d = DateToTermDay(termBaseDate, date); d >= 1 && d <= kTermDays) termDay = d;
  return c;
}

CellContent CalendarCell(const OptionRecord& o, int eduYear, int termBaseDate, const HolidayDays& days, int row,
                         int col, bool selected) {
  int d = 0;
  CellContent c = CalendarDayCell(eduYear, termBaseDate, row, col, selected, d);
  if (d > 0 && days[d] > 0) HolidayColors(o, days[d], c.back, c.fore);
  return c;
}

void FillHolidayLegendView(TViewObj& v) {
  v = TViewObj{};
  v.ViewKind = kViewHolidayKinds;
  v.Headers = HeaderSet(kViewHolidayKinds);
  v.ColKinds[0] = 0;
  v.ColKinds[1] = 1;
  v.ColKinds[2] = 2;
  v.RowCount = kLegendRows;
  for (int k = 1; k <= kLegendRows; ++k) v.Rows[k] = k;
}

}  // namespace dersova
