#pragma once
// The timesheet view: the month as it will be paid. Unlike the workspace it applies
// every definition's period and the day locks, and it lists only the teachers
// that pass the filters and have paid hours in the month.
#include <array>
#include <utility>
#include <string>
#include <vector>

#include "workspace/Workspace.h"

namespace dersova {

// The teachers with paid extra hours in the month, whatever the filters, and why the
// filters leave some of them out of the view (and so out of the printed timesheet).
struct ViewLeftOut {
  int withHours = 0;               // teachers with paid extra hours in the month
  int listed = 0;                  // of them, in the view
  std::array<int, 5> byStatus{};   // left out: status 1..4 not ticked (0: no status set)
  int bySchool = 0;                // left out by the "Açıklama" text (their status is ticked)
  int LeftOut() const { return withHours - listed; }
};

struct ViewFilter {
  std::array<bool, 5> status{false, true, false, false, false};  // by status 1..4; "Kadrolu" ticked
  std::string school;                                           // "Açıklama": the teacher's school
};
// Whether the filters let a teacher through (his status ticked, his school the typed one);
// the view then lists him when he has paid hours in the month.
bool FilterPasses(const ViewFilter& f, const TeacherType& t);

class TPuanView {
 public:
  explicit TPuanView(Engine& e) : e_(e) {}

  // Opening: periods applied, the workspace's per-teacher lines taken over, the
  // teachers filtered. False when the current month has no period inside the term.
  bool Open(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists);
  // Opening with teacher no's row alone, whatever the filters (ShowTeacher), and
  // without the other teachers' month totals. False as Open, or for an unknown teacher.
  bool OpenTeacher(int no, const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists);
  // Closing: the workspace shows every day's values again.
  void Close() { e_.IgnorePeriods = true; }
  // After a filter changed.
  void Rebuild();
  bool Passes(const TeacherType& t);
  // A click on a day column selects that day and its week.
  void SelectColumn(int col);
  // The view of teacher no alone, whatever the filters: the one row of a teacher's
  // month asked for by number. False for an unknown teacher.
  bool ShowTeacher(int no);
  // The month's paid extra hours of a teacher ("Ek Ders"), as taken on opening.
  long long ExtraTotal(int no) const;
  ViewLeftOut LeftOut() const;
  // "34 / 45 öğretmen": teachers listed of those with paid hours in the month.
  std::string CountText() const;
  // Asked before the timesheet is written when the filters leave out teachers with paid
  // hours: how many, and which filter; empty when none is left out.
  std::string LeftOutQuestion() const;
  // Teachers with paid hours in the month, whatever the filters: what the listed ones are out of.
  int TeachersWithHours() const;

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
  // What both openings share: periods applied, the period and the summary columns.
  bool Start(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists);
  Engine& e_;
  std::vector<int> wsRows_;
  std::vector<DefList> wsDefLists_;
  // Month's paid hours by teacher No, taken once on opening: the view changes no
  // hours, and a filter click should not re-evaluate the whole school.
  std::vector<long long> extra_;
};

constexpr Integer kColorDarkGrey = 0x404040;

// One teacher's month as the timesheet view shows it (every status; the view's period
// and definition lines), in numbers.
struct TeacherMonth {
  int teacher = 0;
  int first = 0, last = 0;  // dates of the view's period
  int x1 = 0, x2 = 0;       // their term days
  struct Line {
    int def = 0;
    std::vector<int> hours;  // per day x1..x2
    long long total = 0;     // over x1..x2
  };
  std::vector<Line> lines;             // the teacher's definition lines
  std::vector<std::string> absences;   // per day x1..x2: the absence shown, "" for none
  std::vector<std::pair<int, long long>> summary;  // the summary columns: definition, sum
  long long extraTotal = 0;            // the month's paid extra hours ("Ek Ders")
};
// Teacher no's month over the days x1..x2 as it is paid (PaidDayHours, PaidRangeHours):
// the hours of each of its definition lines per day and in all, the day marks and the
// sums of the summary columns (extraTotal is left 0). One row of the view, of the
// timesheet workbook and the numbers of the teacher's statement.
TeacherMonth ReadTeacherMonth(Engine& e, int no, const DefList& lines, const DefList& summary, int x1, int x2);
// The month's paid extra-lesson hours of teacher no: the non-total definitions 4..29.
long long MonthPaidExtraHours(Engine& e, int no);
// Opens the workspace and the view of the current month as the window does and reads
// teacher no's row. False when the month has no period inside the term or there is no
// such teacher.
bool ViewTeacherMonth(Engine& e, int no, TeacherMonth& out);

}  // namespace dersova
