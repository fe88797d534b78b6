/*
 * Holds the state of the whole-day absence window and builds the cells of its calendar and count
 * grids. TDevamObj keeps the teacher list, the selected teacher, the selected term day and the
 * book date, and Open must run first to fill them. SelectDay turns a calendar cell into a term day
 * through DayOfCell, and Key then sets or clears that day's absence through the engine. The cell
 * functions colour cells by the absence kinds of the options.
 */
#include "workspace/AbsenceEntry.h"

#include "engine/Timesheet.h"
#include "refdata/HolidayCalendar.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "store/Text.h"
#include "workspace/Workspace.h"

namespace dersova {

// The keys are not in kind order: F4 and F5 give kinds 5 and 6, while F6 and F7 give 3 and 4. Key
// rejects the -1.
int AbsenceKindOfFunctionKey(int n) {
  switch (n) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 5;
    case 5: return 6;
    case 6: return 3;
    case 7: return 4;
    case 8: return 7;
    default: return -1;
  }
}

void TDevamObj::Open() {
  rows = AllTeacherNumbers(e_.io);
  view = TViewObj{};
  view.ViewKind = kViewTeachers;
  view.Headers = HeaderSet(kViewTeachers);
  view.ColKinds[0] = 0;
  view.ColKinds[1] = 1;
  view.ColKinds[2] = 2;
  view.RowCount = static_cast<int>(rows.size());
  // Row 0 of the view is the header, so teacher i sits in Rows[i + 1]; three teachers fill
  // Rows[1..3].
  for (size_t i = 0; i < rows.size(); ++i) view.Rows[i + 1] = rows[i];
  TeacherNo = rows.empty() ? 0 : rows.front();
  dy_ix = 0;
  BookDate = DefaultBookDate(e_.io);
  // A week count already set elsewhere is kept; only 0 is replaced.
  if (e_.RecalcWeeks == 0) {
    const DisplayPeriod p = ComputeDisplayPeriod(e_.io);
    // Without a month in the term a mark still recalculates its own week.
    e_.RecalcWeeks = p.Valid() ? p.WC : 1;
  }
}

void TDevamObj::SelectTeacher(int no) {
  if (e_.Teacher(no)) TeacherNo = no;
}

int TDevamObj::DayOfCell(int col, int row) const {
  const int month = CalendarMonth(col);
  if (month == 0 || row < 1 || row > 31) return 0;
  const int year = MonthYear(e_.io.EduYear(), month);
  // This rejects cells past the month's end, such as row 31 in a 30-day month.
  if (!IsCalendarDate(year, static_cast<unsigned>(month), static_cast<unsigned>(row))) return 0;
  const int d = DateToTermDay(e_.io.TermBaseDate, MakeDate(year, static_cast<unsigned>(month), row));
  // A real calendar date outside the term's days also gives 0.
  return d >= 1 && d <= kTermDays ? d : 0;
}

bool TDevamObj::CellOfDate(int date, int& col, int& row) const {
  int y;
  unsigned m, d;
  SplitDate(date, y, m, d);
  if (y != MonthYear(e_.io.EduYear(), static_cast<int>(m))) return false;
  // For example, December gives 3, January 4 and August 11. The day itself is not checked against
  // the term.
  col = (static_cast<int>(m) + 3) % 12;  // September is column 0
  row = static_cast<int>(d);
  return true;
}

int DefaultBookDate(const TIOObj& io) {
  const int first = MakeDate(io.EduYear(), 9, 1), last = MakeDate(io.EduYear() + 1, 8, 31);
  const int from = EarliestPeriodStart(io.Options, io.TermBaseDate);
  const int to = LatestPeriodEnd(io.Options, io.TermBaseDate);
  // This is the midpoint of the periods: from 100 and to 131 give 115. It is used only when there
  // is a current month, the periods are ordered, and the midpoint lies inside 1 September to 31
  // August.
  const int mid = from + (to - from) / 2;
  if (io.CurrentMonthNo > 0 && from <= to && mid >= first && mid <= last) return mid;
  const int today = TodayDate();
  return today >= first && today <= last ? today : first;
}

int TDevamObj::SelectDay(int col, int row) {
  dy_ix = DayOfCell(col, row);
  // Only a real date moves the book's month: a click on a grey cell keeps the last one.
  if (dy_ix) BookDate = TermDayToDate(e_.io.TermBaseDate, dy_ix);
  return dy_ix;
}

bool TDevamObj::Key(int kind) {
  // Accepts 0 (clear) and 1..kAbsenceKinds, and needs a day already chosen through SelectDay.
  if (!e_.Teacher(TeacherNo) || dy_ix == 0 || kind < 0 || kind > kAbsenceKinds) return false;
  if (kind == 0)
    ClearDayAbsence(e_, TeacherNo, dy_ix);
  else
    SetDayAbsence(e_, TeacherNo, dy_ix, kind);
  return true;
}

namespace {

// The kind's colours; a mark whose kind lies outside the table keeps the day's own.
void KindColors(const OptionRecord& o, int k, Integer& back, Integer& fore) {
  if (k < 1 || k > kAbsenceKinds) return;
  back = o.AbsenceKind(k).BackColor;
  fore = o.AbsenceKind(k).TextColor;
}

}  // namespace

CellContent AbsenceCalendarCell(const Engine& e, int t, int row, int col, bool selected) {
  int d = 0;
  CellContent c = CalendarDayCell(e.io.EduYear(), e.io.TermBaseDate, row, col, selected, d);
  const TeacherType* r = e.Teacher(t);
  // CalendarDayCell reports the cell's term day in d. The kind's colours replace the day's colours
  // only when the teacher exists and that day has an absence.
  if (r && d > 0 && r->Day(d).DayAbsence) KindColors(e.Opt(), r->Day(d).DayAbsence, c.back, c.fore);
  return c;
}

CellContent AbsenceCountCell(const Engine& e, int t, int row, int col) {
  CellContent c;
  c.align = CellAlign::Center;
  c.back = kColorWhite;
  c.fore = kColorBlack;
  // Cells outside the 14 by 9 table come back blank, white and centred.
  if (row < 0 || row >= kCountRows || col < 0 || col >= kCountColumns) return c;
  if (row == 0) {
    c.header = true;
    if (col >= 1 && col <= 7) {
      c.text = e.Opt().AbsenceKind(col).ShortName.Get();
      KindColors(e.Opt(), col, c.back, c.fore);
    } else if (col == kCountTotalColumn) {
      c.text = "Top.";
      c.back = kColorSkyBlue;
    } else {
      c.back = kColorSkyBlue;
    }
    return c;
  }
  if (col == 0) {
    c.header = true;
    c.align = CellAlign::Left;
    c.back = kColorSkyBlue;
    c.fore = kCalendarRed;
    // Row 1 shows the first month in the calendar's order, and row 13 the total.
    c.text = row == kCountTotalRow ? "Toplam" : CalendarMonthName(row - 1);
    return c;
  }
  // The total row passes month 0 and the total column passes kind 0 to CountDayAbsences; the
  // corner passes both.
  const int month = row == kCountTotalRow ? 0 : CalendarMonth(row - 1);
  const int kind = col == kCountTotalColumn ? 0 : col;
  const int n = CountDayAbsences(e, t, month, kind);
  c.text = n ? std::to_string(n) : std::string();
  if (row == kCountTotalRow && col == kCountTotalColumn) {
    c.back = kColorCornerBack;
    c.fore = kColorCornerFore;
  } else if (row == kCountTotalRow || col == kCountTotalColumn) {
    c.back = kColorTotalBack;
    c.fore = kCalendarRed;
  }
  return c;
}

const std::vector<std::string>& AbsenceStatusTexts() {
  // Built once on first call; the order follows F2..F7, with Delete last.
  static const std::vector<std::string> kTexts = {"F2 = Devamsız", "F3 = Sevk",  "F4 = Rapor",
                                                  "F5 = Heyet Raporu", "F6 = İzin", "F7 = Görevli",
                                                  "Del=Devamsızlık Sil"};
  return kTexts;
}

}  // namespace dersova
