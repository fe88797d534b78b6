/*
 * Lists every pay month for the month-choice table and makes a chosen month current by clearing
 * Current on all others before DetermineCurrentMonth recomputes the active periods.
 */
#include "workspace/MonthDlg.h"

#include "store/TermCalendar.h"

namespace dersova {

TViewObj MonthChoiceView(const MonthList& months) {
  TViewObj v;
  v.ViewKind = kViewMonths;
  v.Headers = HeaderSet(kViewMonths);
  for (int c = 0; c < kMonthChoiceColumns; ++c) v.ColKinds[c] = c;
  for (const auto& m : months)
    if (v.RowCount < kMaxRecords) v.Rows[++v.RowCount] = m->No;
  return v;
}

bool ChooseMonth(TIOObj& io, int no) {
  if (!io.Months.Find(no)) return false;
  for (auto& m : io.Months) m->Current = m->No == no ? 1 : 0;
  DetermineCurrentMonth(io);
  return true;
}

}  // namespace dersova
