#pragma once
// "DEVAMSIZLIK": one teacher's whole-day absences over the school year. The
// window keeps a teacher and a day; every key is a day operation of the engine,
// which recalculates the teacher's weeks itself.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "store/TableView.h"

namespace dersova {

// Absence kind of function key Fn (F2..F8), -1 for any other number.
int AbsenceKindOfFunctionKey(int n);

// Calendar: row 0 month names, rows 1..31 days; columns 0..11 Eylül..Ağustos.
// Count table: row 0 heads, rows 1..12 the months in the calendar's order, row 13
// "Toplam"; column 0 month names, 1..7 absence kinds 1..7, 8 "Top.".
constexpr int kCountRows = 14;
constexpr int kCountColumns = 9;
constexpr int kCountTotalRow = 13;
constexpr int kCountTotalColumn = 8;

constexpr Integer kColorTotalBack = 0x008000;   // green
constexpr Integer kColorCornerBack = 0x008080;  // olive
constexpr Integer kColorCornerFore = 0x00FFFF;  // yellow

class TDevamObj {
 public:
  explicit TDevamObj(Engine& e) : e_(e) {}

  // Opening: the teacher list, the first teacher, no day, the book's date on the
  // current pay month (DefaultBookDate). The weekly calculation
  // reaches the current month's weeks even when the timesheet window has not
  // been opened in this run, so a mark never leaves stale calculated hours.
  void Open();
  // A teacher of the list becomes the selected one; the selected day stays.
  void SelectTeacher(int no);
  // Calendar cell (column 0..11, row 1..31): the date becomes the selected day
  // and the monthly book's date; a cell that is no date selects nothing (0).
  int SelectDay(int col, int row);
  // F2..F8 kinds, 0 for Delete. False when there is no teacher or no day.
  bool Key(int kind);

  // Term day of calendar cell (col, row), 0 when the cell is no date of the term.
  int DayOfCell(int col, int row) const;
  // Calendar cell of a date of the school year; false outside it.
  bool CellOfDate(int date, int& col, int& row) const;

  std::vector<int> rows;  // teacher numbers in list order
  TViewObj view;          // the teacher list: "No", "Branşı", "Adı Soyadı"
  int TeacherNo = 0;
  int dy_ix = 0;     // selected term day, 0 for none
  int BookDate = 0;  // date of the monthly book: the last day clicked, 0 before any

  Engine& engine() { return e_; }

 private:
  Engine& e_;
};

// The monthly book's date before any day is clicked: the middle of the current
// pay month's periods, else today, else 1 September, always inside the school
// year, so the book never covers a month the calendar does not show.
int DefaultBookDate(const TIOObj& io);

CellContent AbsenceCalendarCell(const Engine& e, int t, int row, int col, bool selected);
CellContent AbsenceCountCell(const Engine& e, int t, int row, int col);

// Texts of the status bar, in order.
const std::vector<std::string>& AbsenceStatusTexts();

}  // namespace dersova
