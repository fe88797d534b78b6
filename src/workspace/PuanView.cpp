/*
 * Builds the timesheet view of the current pay month and reads one teacher's month from it in
 * numbers. Start takes the month's days from the options' periods and turns period rules on in the
 * engine. Open caches every teacher's paid total once, and Rebuild lists those that pass the
 * filter with a positive total, each with the workspace's lines for him. Counts and the left-out
 * question read that cache, and Close turns the engine back to ignoring periods.
 */
#include "workspace/PuanView.h"

#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/TableView.h"
#include "store/TermCalendar.h"
#include "store/Text.h"

namespace dersova {

bool TPuanView::Open(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists) {
  const bool valid = Start(wsRows, wsDefLists);
  // Indexed directly by teacher No, so slot 0 is unused, and a No outside 1..kMaxRecords keeps no
  // total and is never listed.
  extra_.assign(kMaxRecords + 1, 0);
  for (const auto& t : e_.io.Teachers)
    if (t->No >= 1 && t->No <= kMaxRecords) extra_[t->No] = e_.Puan.MonthExtraTotal(kPaidHours, t->No);
  Rebuild();
  return valid;
}

bool TPuanView::OpenTeacher(int no, const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists) {
  const bool valid = Start(wsRows, wsDefLists);
  // An empty cache makes Passes refuse everyone, and makes ExtraTotal, LeftOut and
  // TeachersWithHours report zero; the one row comes from ShowTeacher instead.
  extra_.clear();
  return valid && ShowTeacher(no);
}

bool TPuanView::Start(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists) {
  e_.IgnorePeriods = false;
  wsRows_ = wsRows;
  wsDefLists_ = wsDefLists;
  const int base = e_.io.TermBaseDate;
  First = EarliestPeriodStart(e_.io.Options, base);
  Last = LatestPeriodEnd(e_.io.Options, base);
  x1 = DateToTermDay(base, First);
  x2 = DateToTermDay(base, Last);
  const bool valid = Last >= First && x1 >= 1 && x2 <= kTermDays;
  // An invalid month gets an empty day range: DayColumns is then 0, and ReadTeacherMonth makes no
  // day entries.
  if (!valid) x1 = 1, x2 = 0;
  Col = -1;
  Day = Monday = 0;
  // The summary columns are the term's, built once: the printed timesheet's
  // columns must not change with a filter.
  summary = SummaryDefList(e_, AllTeacherNumbers(e_.io), 0);
  return valid;
}

bool FilterPasses(const ViewFilter& f, const TeacherType& t) {
  if (!f.school.empty() && t.okul.Get() != f.school) return false;
  // A status outside 1..4, including 0 (not set), never passes; an empty school text lets any
  // school through.
  return t.personel >= 1 && t.personel <= 4 && f.status[t.personel];
}

bool TPuanView::Passes(const TeacherType& t) {
  if (!FilterPasses(filter, t)) return false;
  if (t.No < 1 || t.No >= static_cast<int>(extra_.size())) return false;
  return extra_[t.No] > 0;
}

void TPuanView::Rebuild() {
  rows.clear();
  defLists.clear();
  for (const auto& t : e_.io.Teachers) {
    if (!Passes(*t)) continue;
    rows.push_back(t->No);
    DefList lines;
    for (size_t i = 0; i < wsRows_.size() && i < wsDefLists_.size(); ++i)
      if (wsRows_[i] == t->No) lines = wsDefLists_[i];
    defLists.push_back(std::move(lines));
  }
  if (Col >= ColumnCount()) Col = -1;
}

void TPuanView::SelectColumn(int col) {
  Col = col;
  const int i = col - kFixedColumns;
  // Only day columns move the day. For col = kFixedColumns + 2, Day = x1 + 2, while fixed or
  // summary columns keep the previous Day and Monday.
  if (i >= 0 && i < DayColumns()) {
    Day = x1 + i;
    Monday = MondayOf(Day);
  }
}

bool TPuanView::ShowTeacher(int no) {
  if (!e_.Teacher(no)) return false;
  rows.assign(1, no);
  defLists.assign(1, DefList{});
  for (size_t i = 0; i < wsRows_.size() && i < wsDefLists_.size(); ++i)
    if (wsRows_[i] == no) defLists[0] = wsDefLists_[i];
  return true;
}

long long TPuanView::ExtraTotal(int no) const {
  return no >= 1 && no < static_cast<int>(extra_.size()) ? extra_[no] : 0;
}

ViewLeftOut TPuanView::LeftOut() const {
  ViewLeftOut r;
  for (const auto& t : e_.io.Teachers) {
    if (ExtraTotal(t->No) <= 0) continue;
    ++r.withHours;
    // Status is checked before school, so a teacher failing both counts only under byStatus, and
    // listed plus bySchool plus the byStatus entries always equals withHours.
    const int status = t->personel >= 1 && t->personel <= 4 ? t->personel : 0;
    if (status == 0 || !filter.status[status])
      ++r.byStatus[status];
    else if (!filter.school.empty() && t->okul.Get() != filter.school)
      ++r.bySchool;
    else
      ++r.listed;
  }
  return r;
}

std::string TPuanView::CountText() const {
  const ViewLeftOut r = LeftOut();
  return std::to_string(r.listed) + " / " + std::to_string(r.withHours) + " öğretmen";
}

std::string TPuanView::LeftOutQuestion() const {
  const ViewLeftOut r = LeftOut();
  if (r.LeftOut() <= 0) return {};
  // Short lines: the "UYARI" box is small.
  std::string s = "Bu ay ek dersi olan " + std::to_string(r.withHours) + " öğretmenden " + std::to_string(r.LeftOut()) +
                  " öğretmen çizelgeye girmeyecek:\n";
  for (int k = 1; k <= 4; ++k)
    if (r.byStatus[k] > 0) s += "\"" + StatusName(k) + "\" işaretli değil: " + std::to_string(r.byStatus[k]) + "\n";
  if (r.byStatus[0] > 0) s += "Personel durumu girilmemiş: " + std::to_string(r.byStatus[0]) + "\n";
  if (r.bySchool > 0) s += "Açıklama \"" + filter.school + "\" değil: " + std::to_string(r.bySchool) + "\n";
  return s + "\nYalnızca listedeki " + std::to_string(r.listed) + " öğretmen aktarılsın mı?";
}

int TPuanView::TeachersWithHours() const {
  int n = 0;
  for (const auto& t : e_.io.Teachers) n += ExtraTotal(t->No) > 0;
  return n;
}

TPuanGrid TPuanView::Grid() const {
  TPuanGrid g;
  g.rows = &rows;
  g.defLists = &defLists;
  g.summary = &summary;
  g.p_x1 = x1;
  g.p_x2 = x2;
  g.Index1 = Monday;
  g.Col = Col;
  g.mode = 1;
  return g;
}

GridCell TPuanView::SummaryCell(int row, int col) {
  GridCell c;
  if (row == 0) {
    c.header = true;
    c.back = kColorDarkGrey;
    c.lines.push_back({col == 0 ? "Ek.Dr" : "Top", kColorWhite});
    return c;
  }
  if (row < 1 || row > static_cast<int>(summary.size())) return c;
  const int f = summary[row - 1];
  const PayDefEntry& def = e_.Opt().PayDef(f);
  if (col == 0) {
    c.back = def.BackColor;
    c.lines.push_back({def.Abbrev.Get(), ReadableTextColor(def.BackColor, def.TextColor)});
  } else {
    c.rightAligned = true;
    // The month column shows the value text of definition f over the listed teachers and days
    // x1..x2, in red for total definitions.
    c.lines.push_back({e_.Val.ListText(1, 0, rows, x1, x2, f), def.IsTotal ? kColorRed : 0});
  }
  return c;
}

long long MonthPaidExtraHours(Engine& e, int no) {
  // What "Genel Toplam" adds by its definition: every paid definition 4..29 that is not
  // itself a total. The view's filter sum (ExtraTotal) also adds the totals, so it
  // counts hours twice and is only good for "has any".
  long long sum = 0;
  for (int f = 4; f <= 29; ++f)
    if (!e.Opt().PayDef(f).IsTotal) sum += e.Puan.MonthValue(kPaidHours, no, f);
  return sum;
}

TeacherMonth ReadTeacherMonth(Engine& e, int no, const DefList& lines, const DefList& summary, int x1, int x2) {
  TeacherMonth out;
  out.teacher = no;
  out.x1 = x1;
  out.x2 = x2;
  out.first = TermDayToDate(e.io.TermBaseDate, x1);
  out.last = TermDayToDate(e.io.TermBaseDate, x2);
  // With the invalid range x1 = 1, x2 = 0 there are no days: every line's hours and the absences
  // stay empty, and only totals are read.
  const int days = x2 >= x1 ? x2 - x1 + 1 : 0;
  for (int f : lines) {
    TeacherMonth::Line line{f, std::vector<int>(static_cast<size_t>(days)), 0};
    for (int i = 0; i < days; ++i) line.hours[i] = PaidDayHours(e, no, x1 + i, f);
    // The line total is read over the range itself rather than added up from the daily values.
    line.total = PaidRangeHours(e, no, x1, x2, f);
    out.lines.push_back(std::move(line));
  }
  out.absences.reserve(static_cast<size_t>(days));
  for (int i = 0; i < days; ++i) out.absences.push_back(DayAbsenceName(e, no, x1 + i));
  for (int f : summary) out.summary.emplace_back(f, PaidRangeHours(e, no, x1, x2, f));
  return out;
}

bool ViewTeacherMonth(Engine& e, int no, TeacherMonth& out) {
  // The window's steps with this teacher's row alone: the other teachers' lines and
  // month totals are not built (the summary columns still are the term's).
  Workspace ws(e);
  // The workspace is opened first because the view takes over its rows and definition lists; its
  // result is kept so that the view still opens and is closed either way.
  const bool wsOk = ws.OpenTeacher(no);
  TPuanView view(e);
  const bool ok = view.OpenTeacher(no, ws.rows, ws.defLists) && wsOk;
  if (ok) {
    out = ReadTeacherMonth(e, no, view.defLists[0], view.summary, view.x1, view.x2);
    out.first = view.First;
    // The view's own First and Last replace the dates rebuilt from x1 and x2.
    out.last = view.Last;
    // A teacher without lines shows no sums in the view either.
    if (view.defLists[0].empty()) out.summary.clear();
    out.extraTotal = MonthPaidExtraHours(e, no);
  }
  // Runs on success and failure alike, returning the engine to ignoring periods.
  view.Close();
  return ok;
}

}  // namespace dersova
