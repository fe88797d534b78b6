#pragma once
// State of the timesheet workspace "PUANTAJ HAZIRLAMA" and what its three grids
// show. The window keeps only a selection; every command is an operation on the
// timesheets followed by the weekly calculation.
#include <string>
#include <vector>

#include "engine/DefLists.h"
#include "engine/Engine.h"
#include "store/HourWatch.h"
#include "store/GridCell.h"
#include "workspace/WeekOps.h"

namespace dersova {

// Display period of the current month: whole Monday-to-Sunday weeks.
struct DisplayPeriod {
  int WC = 0;              // weeks
  int p_d1 = 0, p_d2 = 0;  // dates: first Monday, last Sunday
  int p_x1 = 0, p_x2 = 0;  // their term days
  bool Valid() const { return WC > 0 && p_x1 >= 1 && p_x2 <= kTermDays && p_x1 <= p_x2; }
};
DisplayPeriod ComputeDisplayPeriod(const TIOObj& io);
// The same for any month of the list, whether current or not.
DisplayPeriod DisplayPeriodOf(const MonthType& m, int termBaseDate);

// What "PUANTAJ HAZIRLAMA" needs before it can open, checked in this order: teachers, then
// a pay month. The window asks whether to open the area that supplies it.
enum class WorkspaceNeed { Nothing, Teachers, PayMonth };
WorkspaceNeed WorkspaceNeeds(const TIOObj& io);
extern const char* const kNeedTeachersQuestion;
extern const char* const kNeedPayMonthQuestion;

constexpr int kFixedColumns = 4;  // "No", "Adı Soyadı", "Personel", "Ek Ders"

class Workspace {
 public:
  explicit Workspace(Engine& e) : e_(e) {}

  // Opening steps: periods ignored, rows and lists built, first day selected,
  // missing holidays filled in. False when the current month has no period inside the term.
  bool Open();
  // The same opening steps with teacher no's row alone (one teacher's month asked
  // for by number): every sheet is completed as Open completes them, but only that
  // teacher's lines are built, and no summary columns (the view builds its own).
  bool OpenTeacher(int no);
  // Rebuilds the row list and the definition lists (after a command that changed hours).
  void RebuildLists();
  // The same after a command that changed only the selected teacher's hours.
  void RebuildTeacher();
  // Selection step for grid row (1-based teacher row) and column.
  void Select(int row, int col);
  void Reselect() { Select(Row, Col); }

  // Column kinds.
  int DayColumns() const { return period.p_x2 - period.p_x1 + 1; }
  int ColumnCount() const { return kFixedColumns + DayColumns() + static_cast<int>(summary.size()); }
  int DayOfColumn(int col) const;  // 0 outside the day columns
  int SummaryOfColumn(int col) const;  // definition, 0 outside the summary columns
  bool DayColumnSelected() const { return DayOfColumn(Col) != 0; }
  int RowOfTeacher(int t) const;

  // Commands of the week strip and grid. Each ends with the selection step.
  void SetSalaryHours(int n);
  void SetPlanningDivisor(int n);
  void SetSocialClub(bool on);
  void SetStatus(int index);  // combo index 0..3
  void ApplyWeekToFollowing();
  void DayAbsenceKey(int kind);  // F2..F8 kinds; 0 = Delete
  void HourAbsenceKey(int dayOfWeek, int hour, int kind);  // 0 = Delete
  bool ToggleLesson(int dayOfWeek, int hour, int f);  // F9 (f 1), F10 (f 2); false when refused
  void ClearHourKey(int dayOfWeek, int hour);  // "0"
  bool TogglePaid(int dayOfWeek, int hour);  // double-click in a manual week
  bool ClassTeacherAllowed();
  void ClassTeacher();  // "Sınıf Öğretmeni (30 Saat Ders Ver)"
  void RepairHolidayMarks();  // double-click on the teacher grid
  void RecalculateTeacher() { e_.Calc.RecalculateFrom(TeacherNo, Index1); }
  void RecalculateAll() { e_.Calc.RecalculateAll(period.p_x1); }

  // Enabling rules.
  bool HolidayGiveEnabled() const;
  bool HolidayRemoveEnabled() const { return DayColumnSelected() && !HolidayGiveEnabled(); }

  Engine& engine() { return e_; }

  // One command of the window that may change hours: what it changed joins the history
  // under its name and, when it can be taken back, the undo list. Begun before the command,
  // ended (by the destructor) after its recalculation.
  class Op {
   public:
    Op(Workspace& ws, std::string name, bool allTeachers, bool undoable = true);
    ~Op();
    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;
    // The operation recorded its history itself (a month load, saved with its record):
    // only the undo step is kept here.
    void HistoryRecorded() { recorded_ = true; }

   private:
    Workspace& ws_;
    std::string name_;
    bool undoable_;
    bool recorded_ = false;
    HourWatch watch_;
  };
  // Takes the last command back (or does the last taken-back one again); "" when done,
  // else the Turkish reason nothing was changed. Nothing to do gives "" as well.
  std::string Undo();
  std::string Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The undo list belongs to one run of the window.
  void ClearUndo() {
    undo_.clear();
    redo_.clear();
  }
  // Days an operation on every teacher can reach: the selected week and the display
  // period, and as far as a recalculation from either goes.
  std::pair<int, int> WatchedDays() const;

  DisplayPeriod period;
  std::vector<int> rows;          // teacher numbers in list order
  std::vector<DefList> defLists;  // per row
  DefList summary;                // summary columns
  DefList weekDefs;               // week panel columns (at least one shown)
  int TeacherNo = 0;
  int Row = 1, Col = kFixedColumns;
  int Index1 = 0;  // Monday of the selected week
  int dy_ix = 0;   // selected day
  int CurrentWeek = 0;
  LastExtraHours lastExtra;

 private:
  bool OpenRows(std::vector<int> gridRows, bool withSummary);
  TeacherType* Current() { return e_.Teacher(TeacherNo); }
  std::string Replay(bool undo);
  Engine& e_;
  std::vector<HourStep> undo_, redo_;
};

// "Değişiklik Geçmişi": the operations that changed teacher's hours on days
// firstDay..lastDay, newest first, each with its cells as lines.
struct HistoryEntryView {
  std::string title;               // "13.12.2026 21:05:03  Hafta Kopyala  (ayse @ okul-pc)"
  std::vector<std::string> cells;  // "15.12.2026 Salı, 3. saat, Girdiği Ders Saati: 0 → 1"
};
std::vector<HistoryEntryView> TeacherHistoryView(const TIOObj& io, int teacher, int firstDay, int lastDay);

constexpr Integer kColorSelectedWeek = 0xECFFD6;
constexpr Integer kColorLockedDay = 0xD2DDFF;
constexpr Integer kColorManualWeek = 0xC1FFFF;
constexpr Integer kColorHoliday = 0x8CFF8C;
constexpr Integer kColorAqua = 0xFFFF00;
constexpr Integer kColorGrey = 0x858585;
constexpr Integer kColorAbsent = 0x3C3CFF;
constexpr Integer kColorSummary = 0xC4FFFF;
constexpr Integer kColorSelectedColumn = 0x5B5BFF;
constexpr Integer kColorRed = 0x0000FF;
constexpr Integer kColorGreen = 0x00FF00;

// Drawing context of a teacher grid, shared by the workspace (mode 0: every day's
// values) and the timesheet view (mode 1: periods and locks applied).
struct TPuanGrid {
  const std::vector<int>* rows = nullptr;        // teacher per grid row
  const std::vector<DefList>* defLists = nullptr;  // lines per grid row
  const DefList* summary = nullptr;              // summary columns
  int p_x1 = 0, p_x2 = 0;                        // day columns; summaries sum over them
  int Index1 = 0;                                // Monday of the selected week (0: none)
  int Col = -1;                                  // selected column
  int mode = 0;                                  // evaluation mode of the day values
  int DayColumns() const { return p_x2 >= p_x1 ? p_x2 - p_x1 + 1 : 0; }
  int DayOfColumn(int col) const;
  int SummaryOfColumn(int col) const;
};
GridCell PuanGridCell(Engine& e, const TPuanGrid& g, int row, int col);
// The hours of a teacher's month as they are paid (every definition's period and the
// day locks applied, whatever the engine's switch): definition f of teacher t on day d,
// and summed over d1..d2. The timesheet view, the timesheet workbook and the teacher's
// statement read a month's numbers through these two alone, so they cannot differ.
int PaidDayHours(Engine& e, int t, int d, int f);
long long PaidRangeHours(Engine& e, int t, int d1, int d2, int f);
// The numbers of a teacher row, as PuanGridCell shows them: a definition's hours on a day,
// and a summary column's sum over the grid's days.
int PuanGridDayValue(Engine& e, const TPuanGrid& g, int t, int day, int f);
long long PuanGridSummaryValue(Engine& e, const TPuanGrid& g, int t, int f);

// Teacher grid: row 0 is the header.
GridCell TeacherGridCell(Workspace& ws, int row, int col);
int TeacherRowLines(const Workspace& ws, int row);  // lines of a teacher row (height 20 each)
// Week grid: row 0 header, rows 1..7 Monday..Sunday; column 0 the day, 1..18 the hours.
GridCell WeekGridCell(Workspace& ws, int row, int col);
// Week panel: row 0 header, rows 1..7 the days, row 8 the week.
GridCell WeekPanelCell(Workspace& ws, int row, int col);
int WeekPanelColumns(const Workspace& ws);

std::string DayName(int weekday);  // "Pazartesi".."Pazar"

}  // namespace dersova
