/*
 * Holds the timesheet workspace's selection and the lists its three grids draw from, and carries
 * out grid commands on the engine's teacher records. Opening computes a display period of whole
 * weeks from the month's pay periods, fills missing holidays, builds one definition list per row
 * and the summary columns, then selects the first day column. Select derives the teacher, the
 * selected day, its Monday (Index1) and its week from a row and column, and refreshes the week
 * panel's definitions. Commands change hours through the engine, recalculate from a start day, and
 * end with RebuildTeacher or Reselect. Op brackets a command with an HourWatch; Replay moves the
 * recorded steps between the undo and redo lists.
 */
#include "workspace/Workspace.h"

#include <algorithm>
#include <iterator>

#include "engine/Holidays.h"
#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/TermCalendar.h"
#include "store/Text.h"

namespace dersova {

namespace {

// Whole weeks from the Monday of first's week to the Sunday of last's week.
DisplayPeriod WeeksOf(int first, int last, int base) {
  // A default period (WC 0) is the failure value: it is returned for a reversed range, for any
  // value beyond the int guard, and, through WC, for weeks outside the term.
  DisplayPeriod p;
  if (last < first) return p;
  // Wide arithmetic: the dates come from the month list and may be anything when it is damaged.
  const long long wc = WeeksBetween(last, first);
  // Steps first back to its Monday, since WeekdayOf gives 1 for Monday: a Wednesday (3) gives
  // first - 2, and with wc 2, d2 = d1 + 13 is the second Sunday.
  const long long d1 = static_cast<long long>(first) - (WeekdayOf(first) - 1);
  const long long d2 = d1 + 7 * wc - 1;
  // Term days count from base as day 1, so a d1 equal to base gives x1 1.
  const long long x1 = d1 - base + 1, x2 = d2 - base + 1;
  constexpr long long kLimit = 1LL << 30;
  // Every derived value must lie within ±2^30 before it is narrowed to int.
  for (long long v : {wc, d1, d2, x1, x2})
    if (v < -kLimit || v > kLimit) return DisplayPeriod{};
  p.WC = static_cast<int>(wc);
  p.p_d1 = static_cast<int>(d1);
  p.p_d2 = static_cast<int>(d2);
  p.p_x1 = static_cast<int>(x1);
  p.p_x2 = static_cast<int>(x2);
  // WC 0 makes Valid() false, so OpenRows refuses to open.
  if (p.p_x1 < 1 || p.p_x2 > kTermDays) p.WC = 0;  // a month outside the term shows nothing
  return p;
}

}  // namespace

const char* const kNeedTeachersQuestion =
    "Puantaj hazırlamak için önce öğretmenler gerekir: bu dönemin öğretmen listesi boş.\n\n"
    "Öğretmenleri girmek ya da önceki dönemden almak için \"Öğretmenler\" açılsın mı?";
const char* const kNeedPayMonthQuestion =
    "Puantaj hazırlamak için önce bir puantaj ayı gerekir: bu dönemde hiç puantaj ayı tanımlanmamış.\n\n"
    "\"Puantaj Ayları\" açılsın mı? Orada \"Yılın Aylarını Ekle\" öğretim yılının bütün aylarını bir "
    "kerede ekler.";

// The order matters: with no teachers the answer is Teachers even when no month is chosen either.
WorkspaceNeed WorkspaceNeeds(const TIOObj& io) {
  if (io.Teachers.Empty()) return WorkspaceNeed::Teachers;
  if (io.CurrentMonthNo <= 0) return WorkspaceNeed::PayMonth;
  return WorkspaceNeed::Nothing;
}

DisplayPeriod ComputeDisplayPeriod(const TIOObj& io) {
  const int base = io.TermBaseDate;
  // The period runs from the earliest start to the latest end among the current options' pay
  // periods.
  return WeeksOf(EarliestPeriodStart(io.Options, base), LatestPeriodEnd(io.Options, base), base);
}

DisplayPeriod DisplayPeriodOf(const MonthType& m, int termBaseDate) {
  // The month's stored period bounds go into an otherwise zeroed record, so the same
  // earliest/latest helpers serve any month.
  OptionRecord periods{};
  std::copy(std::begin(m.pl_d1), std::end(m.pl_d1), std::begin(periods.PeriodStart));
  std::copy(std::begin(m.pl_d2), std::end(m.pl_d2), std::begin(periods.PeriodEnd));
  return WeeksOf(EarliestPeriodStart(periods, termBaseDate), LatestPeriodEnd(periods, termBaseDate), termBaseDate);
}

// Every teacher's row with summary columns, against OpenTeacher's single row without them.
bool Workspace::Open() { return OpenRows(AllTeacherNumbers(e_.io), true); }

bool Workspace::OpenTeacher(int no) { return OpenRows({no}, false); }

bool Workspace::OpenRows(std::vector<int> gridRows, bool withSummary) {
  // The flag and RecalcWeeks are set before holidays are filled and lists built. RecalcWeeks is
  // also read by WatchedDays to size what an Op watches.
  e_.IgnorePeriods = true;
  rows = std::move(gridRows);
  period = ComputeDisplayPeriod(e_.io);
  if (!period.Valid()) return false;
  e_.RecalcWeeks = period.WC;
  // The sheets are completed first, so that the lists are built once, from what
  // the grids will show. The summary columns are the whole term's: a look through
  // every teacher's month, so only when they are shown.
  THolidayObj(e_).FillMissingHolidays(period.p_x1, period.p_x2);
  defLists = TeacherDefLists(e_, rows, period.p_x1, period.p_x2);
  summary = withSummary ? SummaryDefList(e_, rows, 0) : DefList{};
  // Index1 is seeded with the period's first Monday; Select(1, kFixedColumns) then picks row 1's
  // first day column and sets Index1 again from that day.
  Index1 = period.p_x1;
  Select(1, kFixedColumns);
  return true;
}

void Workspace::RebuildLists() {
  // Rows are re-read from all teachers and the summary is always rebuilt, even after an
  // OpenTeacher opening.
  rows = AllTeacherNumbers(e_.io);
  defLists = TeacherDefLists(e_, rows, period.p_x1, period.p_x2);
  summary = SummaryDefList(e_, rows, 0);
  Reselect();
}

void Workspace::RebuildTeacher() {
  const int row = RowOfTeacher(TeacherNo);
  // A full rebuild is needed when the teacher has no row or the row count differs from the teacher
  // count, as after an addition, a removal or a single-teacher opening.
  if (row == 0 || rows.size() != static_cast<size_t>(e_.io.Teachers.Count())) {
    RebuildLists();
    return;
  }
  // Rows are 1-based, hence row - 1. The summary is updated from its old value for this teacher
  // alone.
  defLists[row - 1] = TeacherDefList(e_, TeacherNo, period.p_x1, period.p_x2);
  summary = UpdateSummaryDefList(e_, rows, 0, summary, TeacherNo);
  Reselect();
}

int Workspace::DayOfColumn(int col) const {
  // Example: p_x1 8 with 35 day columns maps col 4 to day 8 and col 38 to day 42; col 39 is a
  // summary column and gives 0.
  const int i = col - kFixedColumns;
  return (i >= 0 && i < DayColumns()) ? period.p_x1 + i : 0;
}

int Workspace::SummaryOfColumn(int col) const {
  // Summary columns follow the day columns; the value is a definition number.
  const int i = col - kFixedColumns - DayColumns();
  return (i >= 0 && i < static_cast<int>(summary.size())) ? summary[i] : 0;
}

// Returns a 1-based row, or 0 when t has no row.
int Workspace::RowOfTeacher(int t) const {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == t) return static_cast<int>(i) + 1;
  return 0;
}

void Workspace::Select(int row, int col) {
  // Row and Col are kept, so a later Reselect on a filled list starts from them.
  if (rows.empty()) {
    TeacherNo = 0;
    weekDefs.clear();
    return;
  }
  // Both are clamped, so a stale Row or Col after a rebuild stays in range: row into
  // 1..rows.size(), col into 0..ColumnCount()-1.
  Row = row < 1 ? 1 : row > static_cast<int>(rows.size()) ? static_cast<int>(rows.size()) : row;
  Col = col < 0 ? 0 : col >= ColumnCount() ? ColumnCount() - 1 : col;
  TeacherNo = rows[Row - 1];
  // Only a day column moves the selected day, Monday and week, and the week is copied into io. A
  // fixed or summary column keeps the previous ones.
  if (const int d = DayOfColumn(Col)) {
    dy_ix = d;
    Index1 = MondayOf(d);
    CurrentWeek = WeekOf(d);
    e_.io.CurrentWeek = CurrentWeek;
  }
  // Always recomputed, even when the column did not move the week.
  weekDefs = WeekDefList(e_, TeacherNo, Index1);
}

bool Workspace::HolidayGiveEnabled() const {
  // Only a day column whose day has holiday kind 0 can be given a holiday; HolidayRemoveEnabled is
  // the opposite on day columns.
  return DayColumnSelected() && HolidayKindOfDay(e_.io.Teachers, dy_ix) == 0;
}

namespace {
// Out-of-range input saturates: 300 becomes 255 and -5 becomes 0.
Byte ClampByte(int n) { return static_cast<Byte>(n < 0 ? 0 : n > 255 ? 255 : n); }
}  // namespace

void Workspace::SetSalaryHours(int n) {
  // The week entry changes only when there is a teacher and a selected week; recalculation starts
  // at Index1. Reselect runs in both cases.
  if (TeacherType* t = Current(); t && CurrentWeek) {
    t->Week(CurrentWeek).SalaryHours = ClampByte(n);
    RecalculateTeacher();
  }
  Reselect();
}

void Workspace::SetPlanningDivisor(int n) {
  if (TeacherType* t = Current(); t && CurrentWeek) {
    t->Week(CurrentWeek).PlanningDivisor = ClampByte(n);
    RecalculateTeacher();
  }
  Reselect();
}

void Workspace::SetSocialClub(bool on) {
  if (TeacherType* t = Current(); t && CurrentWeek) {
    t->Week(CurrentWeek).SocialClub = on ? 1 : 0;
    RecalculateTeacher();
  }
  Reselect();
}

void Workspace::SetStatus(int index) {
  // Combo index 0..3 is stored as personel 1..4; any other index leaves the teacher unchanged.
  if (TeacherType* t = Current(); t && index >= 0 && index <= 3) t->personel = static_cast<Byte>(index + 1);
  Reselect();
}

void Workspace::ApplyWeekToFollowing() {
  if (TeacherType* t = Current(); t && CurrentWeek) {
    // The whole week entry overwrites every later week up to kTermWeeks.
    for (int w = CurrentWeek + 1; w <= kTermWeeks; ++w) t->Week(w) = t->Week(CurrentWeek);
    RecalculateTeacher();
  }
  Reselect();
}

void Workspace::DayAbsenceKey(int kind) {
  // A selected day is required; kind 0 clears its absence. RebuildTeacher refreshes that row's
  // lines and the summary.
  if (Current() && dy_ix) {
    if (kind == 0)
      ClearDayAbsence(e_, TeacherNo, dy_ix);
    else
      SetDayAbsence(e_, TeacherNo, dy_ix, kind);
  }
  RebuildTeacher();
}

void Workspace::HourAbsenceKey(int dayOfWeek, int hour, int kind) {
  if (Current() && Index1) {
    // dayOfWeek is 1 for Monday: 1 gives Index1 and 7 gives Index1 + 6.
    const int d = Index1 + dayOfWeek - 1;
    if (kind == 0)
      ClearHourAbsence(e_, TeacherNo, d, hour);
    else
      SetHourAbsence(e_, TeacherNo, d, hour, kind);
  }
  RebuildTeacher();
}

bool Workspace::ToggleLesson(int dayOfWeek, int hour, int f) {
  const TeacherType* t = Current();
  if (!t || !Index1) return false;
  const int d = Index1 + dayOfWeek - 1;
  // Definition f's count is toggled: nonzero becomes 0, and zero becomes 1. Counts is 0-based,
  // hence f - 1.
  const bool has = t->Hour(d, hour).Counts[f - 1] != 0;
  const bool changed = SetHour(e_, TeacherNo, d, hour, f, has ? 0 : 1).changed;
  // Recalculation starts at the display period's first day before the row is rebuilt.
  e_.Calc.RecalculateFrom(TeacherNo, period.p_x1);
  RebuildTeacher();
  return changed;
}

void Workspace::ClearHourKey(int dayOfWeek, int hour) {
  if (Current() && Index1) {
    // Writes count 0 for definition 1 in that hour.
    SetHour(e_, TeacherNo, Index1 + dayOfWeek - 1, hour, 1, 0);
    RebuildTeacher();
    e_.Calc.RecalculateFrom(TeacherNo, period.p_x1);
  }
  Reselect();
}

bool Workspace::TogglePaid(int dayOfWeek, int hour) {
  TeacherType* t = Current();
  if (!t || !Index1) return false;
  const int d = Index1 + dayOfWeek - 1;
  if (t->ot[WeekOf(d) - 1] != 0 || t->Lk[d - 1] != 0) return false;  // automatic week or locked day
  HourEntry& h = t->Hour(d, hour);
  // Swaps the mark between Counts[2] and Counts[3]. {1,_,1,0} becomes {1,_,0,1}, and {_,_,0,1}
  // becomes {_,_,1,0}. Every other combination is refused.
  if (h.Counts[0] && h.Counts[2]) {
    h.Counts[2] = 0;
    h.Counts[3] = 1;
  } else if (h.Counts[2] == 0 && h.Counts[3] == 1) {
    h.Counts[2] = 1;
    h.Counts[3] = 0;
  } else {
    return false;
  }
  Reselect();
  return true;
}

// Allowed only with a teacher and week selected, and only when the engine's WeekValue for the
// selected week with argument 30 is zero or less.
bool Workspace::ClassTeacherAllowed() { return Current() && Index1 && e_.Puan.WeekValue(TeacherNo, Index1, 30) <= 0; }

void Workspace::ClassTeacher() {
  TeacherType* t = Current();
  if (!t || !Index1) return;
  // Monday to Friday, hours 1 to 6: 30 hours of definition 1, as the command's label says.
  for (int i = 0; i < 5; ++i)
    for (int h = 1; h <= 6; ++h) SetHour(e_, TeacherNo, Index1 + i, h, 1, 1);
  WeekEntry& w = t->Week(WeekOf(Index1));
  w.SalaryHours = 18;
  w.PlanningDivisor = 10;
  w.reserved2 = 0;
  w.SocialClub = 0;
  RebuildTeacher();
  e_.Calc.RecalculateFrom(TeacherNo, period.p_x1);
  // The second rebuild shows the values after recalculation.
  RebuildTeacher();
}

void Workspace::RepairHolidayMarks() {
  // Covers days 1 to 400 of every teacher. A mark whose holiday number is missing from the holiday
  // list is reset to 0.
  for (auto& t : e_.io.Teachers)
    for (int d = 1; d <= 400; ++d)
      for (auto& h : t->Day(d).Hours)
        if (h.Holiday != 0 && !e_.io.Holidays.Contains(h.Holiday)) h.Holiday = 0;
  Reselect();
}

std::string DayName(int weekday) {
  static const char* kNames[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
  // 1 is Monday and 7 is Sunday; any other value gives an empty name.
  return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

int TeacherRowLines(const Workspace& ws, int row) {
  // One line per definition, at least 1; an out-of-range row also gives 1.
  if (row < 1 || row > static_cast<int>(ws.defLists.size())) return 1;
  const size_t n = ws.defLists[row - 1].size();
  return n == 0 ? 1 : static_cast<int>(n);
}

int TPuanGrid::DayOfColumn(int col) const {
  const int i = col - kFixedColumns;
  // Unlike Workspace, DayColumns here is 0 when p_x2 < p_x1, so every column then falls outside
  // the days.
  return (i >= 0 && i < DayColumns()) ? p_x1 + i : 0;
}

int TPuanGrid::SummaryOfColumn(int col) const {
  const int i = col - kFixedColumns - DayColumns();
  // Without a summary list every column gives 0.
  return (summary && i >= 0 && i < static_cast<int>(summary->size())) ? (*summary)[i] : 0;
}

GridCell TeacherGridCell(Workspace& ws, int row, int col) {
  // Points into the workspace's own lists, so the grid is valid only while ws and those lists are
  // unchanged. Mode 0 shows every day's values.
  TPuanGrid g;
  g.rows = &ws.rows;
  g.defLists = &ws.defLists;
  g.summary = &ws.summary;
  g.p_x1 = ws.period.p_x1;
  g.p_x2 = ws.period.p_x2;
  g.Index1 = ws.Index1;
  g.Col = ws.Col;
  g.mode = 0;
  return PuanGridCell(ws.engine(), g, row, col);
}

int PaidDayHours(Engine& e, int t, int d, int f) {
  // The PeriodsApplied object lives for the whole read, so the value is taken with periods
  // applied, as the header describes.
  const PeriodsApplied periods(e);
  return e.Val.DefValue(1, kPaidHours, t, d, f);
}

long long PaidRangeHours(Engine& e, int t, int d1, int d2, int f) {
  const PeriodsApplied periods(e);
  return e.Val.RangeValue(1, kPaidHours, t, d1, d2, f);
}

int PuanGridDayValue(Engine& e, const TPuanGrid& g, int t, int day, int f) {
  // Mode 1 reads the paid value; mode 0 calls DefValue with first argument 0.
  return g.mode == 1 ? PaidDayHours(e, t, day, f) : e.Val.DefValue(0, kPaidHours, t, day, f);
}

long long PuanGridSummaryValue(Engine& e, const TPuanGrid& g, int t, int f) {
  // The workspace (mode 0) sums what it shows: every day's values, periods left out.
  return g.mode == 1 ? PaidRangeHours(e, t, g.p_x1, g.p_x2, f) : e.Val.RangeValue(1, kPaidHours, t, g.p_x1, g.p_x2, f);
}

GridCell PuanGridCell(Engine& e, const TPuanGrid& g, int row, int col) {
  const OptionRecord& o = e.Opt();
  GridCell c;
  const int day = g.DayOfColumn(col);
  const int sumDef = g.SummaryOfColumn(col);
  // The selected week is Index1..Index1+6; with no Monday selected, no day is in it.
  const bool inWeek = g.Index1 > 0 && day >= g.Index1 && day < g.Index1 + 7;
  // Header row: a fixed title, the day of the month (bold inside the selected week), or a summary
  // definition's abbreviation in its colours.
  if (row == 0) {
    c.header = true;
    c.back = 0xF0CAA6;
    static const char* kHeads[] = {"No", "Adı Soyadı", "Personel", "Ek Ders"};
    if (col >= 0 && col < kFixedColumns) {
      c.lines.push_back({kHeads[col], 0});
    } else if (day) {
      int y;
      unsigned m, dd;
      SplitDate(TermDayToDate(e.io.TermBaseDate, day), y, m, dd);
      c.lines.push_back({std::to_string(dd), 0});
      c.bold = inWeek;
      if (col == g.Col) c.back = kColorSelectedColumn;
    } else if (sumDef) {
      const PayDefEntry& def = o.PayDef(sumDef);
      c.lines.push_back({def.Abbrev.Get(), ReadableTextColor(def.BackColor, def.TextColor)});
      c.back = def.BackColor;
    }
    return c;
  }
  // Rows beyond either list, or a missing list, give an empty cell.
  if (!g.rows || !g.defLists || row < 1 || row > static_cast<int>(g.rows->size()) ||
      row > static_cast<int>(g.defLists->size()))
    return c;
  const int t = (*g.rows)[row - 1];
  const TeacherType* r = e.Teacher(t);
  if (!r) return c;
  const DefList& defs = (*g.defLists)[row - 1];
  if (col < kFixedColumns) {
    // The first three fixed columns are bold when the teacher has own KBS codes.
    c.bold = col < 3 && HasOwnKbsCodes(e.io.Teachers, o, t);
    switch (col) {
      case 0: c.lines.push_back({" " + std::to_string(row), 0}); break;
      case 1: c.lines.push_back({" " + r->Name.Get(), 0}); break;
      case 2: c.lines.push_back({" " + StatusName(r->personel), 0}); break;
      default:
        // The fourth fixed column lists one short name per definition, lining up with the day
        // cells' lines.
        for (int f : defs) c.lines.push_back({o.PayDef(f).ShortName.Get(), 0});
    }
    return c;
  }
  if (day) {
    const int wd = DayWeekday(day);
    c.rightAligned = true;
    // Later assignments win: weekend over holiday, holiday over manual week, manual week over
    // locked day, locked day over selected week. A holiday Saturday therefore takes kColorAqua.
    if (inWeek) c.back = kColorSelectedWeek;
    if (r->Lk[day - 1]) c.back = kColorLockedDay;
    if (r->ot[WeekOf(day) - 1] == 0) c.back = kColorManualWeek;
    if (r->Day(day).DayHoliday) c.back = kColorHoliday;
    if (wd >= 6) c.back = kColorAqua;
    const std::string absence = DayAbsenceName(e, t, day);
    const bool absent = r->Day(day).DayAbsence != 0;
    if (defs.empty()) {
      if (!absence.empty()) c.lines.push_back({absence, kColorAbsent});
      return c;
    }
    bool first = true;
    for (int f : defs) {
      std::string text = NumText(PuanGridDayValue(e, g, t, day, f));
      // The absence name is appended to the first definition's line only.
      if (first && !absence.empty()) text += (text.empty() ? "" : " ") + absence;
      first = false;
      // A whole-day absence is red even where it made the value 0 (a deducted absence
      // always does): grey would hide the absence behind the "unpaid" colour.
      Integer color = 0;
      // Grey marks a definition whose value under the paid evaluation (first argument 1) is 0 on
      // that day.
      if (absent)
        color = kColorAbsent;
      else if (e.Val.DefValue(1, 0, t, day, f) == 0)
        color = kColorGrey;
      c.lines.push_back({text, color});
    }
    return c;
  }
  if (sumDef) {
    c.back = kColorSummary;
    c.rightAligned = true;
    // A row without definitions shows no summary; total definitions are shown red.
    if (!defs.empty())
      c.lines.push_back({NumText(PuanGridSummaryValue(e, g, t, sumDef)),
                         o.PayDef(sumDef).IsTotal ? kColorRed : 0});
  }
  return c;
}

GridCell WeekGridCell(Workspace& ws, int row, int col) {
  Engine& e = ws.engine();
  GridCell c;
  if (row == 0) {
    c.header = true;
    c.back = 0xF0CAA6;
    // Column 0 shows the selected Monday's week number (week 1 when none is selected); the others
    // show hour numbers.
    c.lines.push_back({col == 0 ? std::to_string(WeekOf(ws.Index1 ? ws.Index1 : 1)) + ".HAFTA" : std::to_string(col), 0});
    return c;
  }
  // Rows 1..7 map to Index1..Index1+6.
  if (row > 7 || !ws.Index1) return c;
  const int d = ws.Index1 + row - 1;
  if (col == 0) {
    c.header = true;
    c.back = 0xF0CAA6;
    c.lines.push_back({DayToDate(TermDayToDate(e.io.TermBaseDate, d)) + " " + DayName(row), 0});
    return c;
  }
  c.back = row >= 6 ? kColorAqua : kColorSelectedWeek;
  const TeacherType* r = e.Teacher(ws.TeacherNo);
  if (!r || col > kDayHours) return c;
  const HourEntry& h = r->Hour(d, col);
  // Scans from the highest definition down, so among several set counts only the highest-numbered
  // non-total one is shown.
  for (int f = kPayDefs; f >= 1; --f)
    if (h.Counts[f - 1] != 0 && !e.IsTotal(f)) {
      const PayDefEntry& def = e.Opt().PayDef(f);
      c.back = def.BackColor;
      c.lines.push_back({HourText(e, ws.TeacherNo, d, col, f, 0), ReadableTextColor(def.BackColor, def.TextColor)});
      break;
    }
  return c;
}

int WeekPanelColumns(const Workspace& ws) {
  // At least one column is reported; with no definitions its cells stay empty.
  return ws.weekDefs.empty() ? 1 : static_cast<int>(ws.weekDefs.size());
}

GridCell WeekPanelCell(Workspace& ws, int row, int col) {
  Engine& e = ws.engine();
  GridCell c;
  if (col < 0 || col >= static_cast<int>(ws.weekDefs.size())) return c;
  const int f = ws.weekDefs[col];
  const PayDefEntry& def = e.Opt().PayDef(f);
  if (row == 0) {
    c.header = true;
    c.back = def.BackColor;
    c.lines.push_back({def.Abbrev.Get(), ReadableTextColor(def.BackColor, def.TextColor)});
    return c;
  }
  c.rightAligned = true;
  if (!ws.Index1 || !e.Teacher(ws.TeacherNo)) return c;
  // Rows 1..7 give each day's mode-0 value; row 8 gives their sum over the week.
  if (row >= 1 && row <= 7) {
    c.lines.push_back({NumText(e.Val.DefValue(0, 0, ws.TeacherNo, ws.Index1 + row - 1, f)), 0});
  } else if (row == 8) {
    c.back = kColorGreen;
    c.lines.push_back({NumText(e.Val.RangeValue(0, 0, ws.TeacherNo, ws.Index1, ws.Index1 + 6, f)), 0});
  }
  return c;
}

Workspace::Op::Op(Workspace& ws, std::string name, bool allTeachers, bool undoable)
    : ws_(ws), name_(std::move(name)), undoable_(undoable), watch_(ws.e_.io) {
  if (allTeachers) {
    const auto [first, last] = ws.WatchedDays();
    watch_.AllTeachers(first, last);
  }
  if (ws.TeacherNo) watch_.Teacher(ws.TeacherNo);
}

Workspace::Op::~Op() {
  // The history is written here unless the operation recorded it itself. An empty step leaves both
  // lists untouched.
  HourStep step = watch_.Finish(name_, !recorded_);
  if (step.Empty()) return;
  // Any new change ends the redo chain. A non-undoable one also clears the undo list.
  ws_.redo_.clear();
  if (undoable_)
    ws_.undo_.push_back(std::move(step));
  else
    ws_.undo_.clear();  // what came before it cannot be taken back across it
}

std::pair<int, int> Workspace::WatchedDays() const {
  // Example: p_x1 8, p_x2 42, Index1 22, WC and RecalcWeeks 5. Then from = 8 and to = max(42, 22 +
  // 34) = 56, giving {8, 56} when kTermDays allows.
  const int weeks = std::max(e_.RecalcWeeks, period.WC);
  // A zero p_x1 or Index1 counts as kTermDays, so it cannot pull the start down; the result is
  // clamped to 1..kTermDays.
  const int from = std::min(period.p_x1 > 0 ? period.p_x1 : kTermDays, Index1 > 0 ? Index1 : kTermDays);
  const int to = std::max(period.p_x2, std::max(period.p_x1, Index1) + 7 * weeks - 1);
  return {std::max(1, from), std::min(kTermDays, std::max(to, Index1 + 6))};
}

std::string Workspace::Replay(bool undo) {
  // Undo takes the newest undo step and, on success, moves it to redo; Redo does the reverse.
  auto& from = undo ? undo_ : redo_;
  auto& to = undo ? redo_ : undo_;
  if (from.empty()) return {};
  const HourStep& step = from.back();
  const std::string err =
      ApplyHourStep(e_.io, step, undo, (undo ? "Geri Al: " : "Yinele: ") + step.source);
  if (!err.empty()) {
    // What is older than a refused step stands on data someone else changed: not taken back.
    ClearUndo();
    return err;
  }
  // The step moves only after ApplyHourStep succeeds. The lists are then rebuilt because a step
  // may touch any teacher.
  to.push_back(std::move(from.back()));
  from.pop_back();
  RebuildLists();
  return {};
}

std::string Workspace::Undo() { return Replay(true); }
std::string Workspace::Redo() { return Replay(false); }

std::vector<HistoryEntryView> TeacherHistoryView(const TIOObj& io, int teacher, int firstDay, int lastDay) {
  static const char* const kWeekdays[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
  HistoryFile file = ReadHistoryFile(io.HistoryFile());
  // What this run changed and has not saved yet belongs to the history as well.
  for (const auto& r : io.PendingHistory) file.records.push_back(r);
  // QueryHistory selects the teacher's cells on firstDay..lastDay; iterating backwards gives the
  // newest first order the header states.
  const auto rows = QueryHistory(file.records, teacher, firstDay, lastDay, 0);
  std::vector<HistoryEntryView> out;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const HistoryRecord& r = *it->record;
    std::string when = HistoryTimeText(r);  // 2026-12-13T21:05:03+03:00
    // Reorders the time text by character positions: 8-9 day, 5-6 month, 0-3 year, 11-18 time.
    const std::string shown = when.substr(8, 2) + "." + when.substr(5, 2) + "." + when.substr(0, 4) + " " +
                              when.substr(11, 8);
    HistoryEntryView v;
    v.title = shown + "  " + r.source + "  (" + r.user + " @ " + r.machine + ")";
    for (const HistoryCell& c : it->cells) {
      const PayDefEntry& def = io.Options.PayDef(c.def);
      std::string name = def.LongName.Get();
      // A definition without a long name is shown by its number.
      if (name.empty()) name = std::to_string(c.def) + ". tanım";
      v.cells.push_back(DayToDate(TermDayToDate(io.TermBaseDate, c.day)) + " " + kWeekdays[DayWeekday(c.day) - 1] +
                        ", " + std::to_string(c.hour) + ". saat, " + name + ": " + std::to_string(c.oldCount) +
                        " → " + std::to_string(c.newCount));
    }
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace dersova
