/*
 * Keeps the month grid's view and selected row in step with io_.Months. Each command first changes
 * the list, then calls Refresh to rebuild the view and clamp the row, and then may move the row.
 */
#include "refdata/MonthListState.h"

#include "refdata/GridRows.h"

namespace dersova {

void MonthListState::Refresh() {
  FillMonthView(view_, io_.Months);
  const int n = io_.Months.Count();
  // Clamps the row into 1..n. Example: row 5 with 3 months becomes 3, and an empty list gives 0.
  row_ = n == 0 ? 0 : (row_ < 1 ? 1 : (row_ > n ? n : row_));
}

int MonthListState::MonthNo() const { return (row_ >= 1 && row_ <= Count()) ? io_.Months[row_ - 1].No : 0; }

void MonthListState::SelectRow(int row) {
  if (row >= 1 && row <= Count()) row_ = row;
}

MonthListState::SaveResult MonthListState::Save(std::string_view name, std::string_view start,
                                                std::string_view end) {
  // The same validation CanSaveMonth gives the buttons runs again before anything is added.
  if (!CanSaveMonth(io_.TermBaseDate, name, start, end)) return SaveResult::Refused;
  if (AddMonth(io_.Months, io_.TermBaseDate, name, start, end) == 0) return SaveResult::ListFull;
  Refresh();
  return SaveResult::Added;
}

std::string MonthListState::AddSchoolYear() {
  const std::vector<int> added = AddSchoolYearMonths(io_.Months, io_.EduYear(), io_.TermBaseDate);
  Refresh();
  // After Refresh has clamped the row, the selection jumps to the first month that was added.
  if (!added.empty()) row_ = RowOfMonth(io_.Months, added.front());
  return AddedMonthsText(io_.Months, added);
}

void MonthListState::DeleteSelected() {
  const int no = MonthNo();
  if (no == 0) return;
  // The row is saved before Refresh can clamp it, so RowAfterDelete works from the row that was
  // actually deleted.
  const int row = row_;
  DeleteMonth(io_.Months, no);
  Refresh();
  row_ = RowAfterDelete(row, Count());
}

}  // namespace dersova
