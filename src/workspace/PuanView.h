#pragma once
// The timesheet view: the month as it will be paid. Unlike the workspace it applies
// every definition's period and the day locks, and it lists only the teachers
// that pass the filters and have paid hours in the month.
#include <array>
#include <string>
#include <vector>

#include "workspace/Workspace.h"

namespace dersova {

struct ViewFilter {
  std::array<bool, 5> status{false, true, false, false, false};  // by status 1..4; "Kadrolu" ticked
  std::string school;                                           // "Açıklama": the teacher's school
};

class TPuanView {
 public:
  explicit TPuanView(Engine& e) : e_(e) {}

  // Opening: periods applied, the workspace's per-teacher lines taken over, the
  // teachers filtered. False when the current month has no period inside the term.
  bool Open(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists);
  // Closing: the workspace shows every day's values again.
  void Close() { e_.IgnorePeriods = true; }
  // After a filter changed.
  void Rebuild();
  bool Passes(const TeacherType& t);
  // A click on a day column selects that day and its week.
  void SelectColumn(int col);

  ViewFilter filter;
  int First = 0, Last = 0;  // dates of the month, not widened to whole weeks
  int x1 = 0, x2 = 0;       // their term days
  std::vector<int> rows;    // listed teachers
  std::vector<DefList> defLists;
  DefList summary;
  int Col = -1, Day = 0, Monday = 0;

  int DayColumns() const { return x2 - x1 + 1; }
  int ColumnCount() const { return kFixedColumns + DayColumns() + static_cast<int>(summary.size()); }
  TPuanGrid Grid() const;
  GridCell Cell(int row, int col) { return PuanGridCell(e_, Grid(), row, col); }
  // Summary table: row 0 the header ("Ek.Dr", "Top"), then one row per summary definition.
  GridCell SummaryCell(int row, int col);
  Engine& engine() { return e_; }

 private:
  Engine& e_;
  std::vector<int> wsRows_;
  std::vector<DefList> wsDefLists_;
  // Month's paid hours by teacher No, taken once on opening: the view changes no
  // hours, and a filter click should not re-evaluate the whole school.
  std::vector<long long> extra_;
};

constexpr Integer kColorDarkGrey = 0x404040;

}  // namespace dersova
