#include "workspace/PuanView.h"

#include "store/Calendar.h"
#include "store/TableView.h"
#include "store/TermCalendar.h"
#include "store/Text.h"

namespace dersova {

bool TPuanView::Open(const std::vector<int>& wsRows, const std::vector<DefList>& wsDefLists) {
  e_.IgnorePeriods = false;
  wsRows_ = wsRows;
  wsDefLists_ = wsDefLists;
  const int base = e_.io.TermBaseDate;
  First = EarliestPeriodStart(e_.io.Options, base);
  Last = LatestPeriodEnd(e_.io.Options, base);
  x1 = DateToTermDay(base, First);
  x2 = DateToTermDay(base, Last);
  const bool valid = Last >= First && x1 >= 1 && x2 <= kTermDays;
  if (!valid) x1 = 1, x2 = 0;
  Col = -1;
  Day = Monday = 0;
  extra_.assign(kMaxRecords + 1, 0);
  for (const auto& t : e_.io.Teachers)
    if (t->No >= 1 && t->No <= kMaxRecords) extra_[t->No] = e_.Puan.MonthExtraTotal(kPaidHours, t->No);
  // The summary columns are the term's, built once: the printed timesheet's
  // columns must not change with a filter.
  summary = SummaryDefList(e_, AllTeacherNumbers(e_.io), 0);
  Rebuild();
  return valid;
}

bool TPuanView::Passes(const TeacherType& t) {
  if (!filter.school.empty() && t.okul.Get() != filter.school) return false;
  if (t.personel < 1 || t.personel > 4 || !filter.status[t.personel]) return false;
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
  if (i >= 0 && i < DayColumns()) {
    Day = x1 + i;
    Monday = MondayOf(Day);
  }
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
    c.lines.push_back({e_.Val.ListText(1, 0, rows, x1, x2, f), def.IsTotal ? kColorRed : 0});
  }
  return c;
}

}  // namespace dersova
