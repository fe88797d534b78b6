#pragma once
// The school-year calendar of "RESMİ BAYRAM VE TATİLLER": which day carries a
// holiday, and how each calendar cell looks.
#include <array>
#include <string>

#include "store/TableView.h"
#include "store/TermStore.h"

namespace dersova {

constexpr int kCalendarColumns = 12;  // school-year months, September first
constexpr int kCalendarRows = 32;     // row 0 month names, rows 1..31 days
constexpr int kCalendarColumnWidth = 42;
constexpr int kCalendarRowHeight = 16;

constexpr Integer kCalendarRed = 0x0000FF;
constexpr Integer kCalendarGrey = 0x808080;
// A holiday number above 12 names a holiday record with no holiday kind of the
// same number. The day is a holiday all the same, so it shows in the colours a
// holiday kind has by default.
constexpr Integer kHolidayWithoutKindBack = 0x008000;
constexpr Integer kHolidayWithoutKindFore = 0xFFFFFF;

// Calendar month (9..12, 1..8) of a calendar column, and its name ("Eylül" ...).
int CalendarMonth(int col);
const std::string& CalendarMonthName(int col);

// Holiday number of every term day 1..420 (index 0 unused), taken once from the
// teachers' day entries: the first teacher in list order with a holiday on a day.
using HolidayDays = std::array<int, kTermDays + 1>;
HolidayDays CollectHolidayDays(const TeacherList& teachers);

// The school-year calendar's cell (row, col) before any marks: header, grey cell
// outside the month, or the day "dd " in white, silver at weekends. termDay gets
// the cell's term day (1..420), or 0 when the cell is no day of the term.
CellContent CalendarDayCell(int eduYear, int termBaseDate, int row, int col, bool selected, int& termDay);
// Content of calendar cell (row, col): the day cell, in its holiday kind's colours
// on a holiday.
// A selected cell keeps its colours; the form draws a red frame around it.
CellContent CalendarCell(const OptionRecord& o, int eduYear, int termBaseDate, const HolidayDays& days, int row,
                         int col, bool selected);
// Back and text colour of a day with holiday number k (> 0).
void HolidayColors(const OptionRecord& o, int k, Integer& back, Integer& fore);

// Legend: holiday kinds 1..7 with row number (in the kind's colours), name, short name.
constexpr int kLegendRows = 7;
extern const int kLegendWidths[3];
void FillHolidayLegendView(TViewObj& v);

}  // namespace dersova
