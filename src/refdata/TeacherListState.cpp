/*
 * Keeps the teacher form's row view and its 1-based selection in step with io_.Teachers. Each
 * command that changes the list ends in Rebuild, which refills the view and clamps row_ into
 * 1..Count, or sets it to 0 for an empty list. Commands that delete or move a teacher then place
 * the selection again.
 */
#include "refdata/TeacherListState.h"

#include "refdata/GridRows.h"

namespace dersova {

void TeacherListState::Open(bool resetOptions) {
  if (resetOptions) ResetOptionsForEmptyList(io_);
  Rebuild();
}

void TeacherListState::Refresh() { Rebuild(); }

void TeacherListState::Rebuild() {
  FillTeacherView(view_, io_.Teachers);
  const int n = io_.Teachers.Count();
  // E.g. a selection on row 5 with 3 teachers left becomes 3.
  if (n == 0)
    row_ = 0;
  else if (row_ < 1)
    row_ = 1;
  else if (row_ > n)
    row_ = n;
}

int TeacherListState::TeacherNo() const {
  return (row_ >= 1 && row_ <= io_.Teachers.Count()) ? io_.Teachers[row_ - 1].No : 0;
}

void TeacherListState::SelectRow(int row) {
  if (row >= 1 && row <= io_.Teachers.Count()) row_ = row;
}

TeacherListState::SaveResult TeacherListState::Save(std::string_view name, std::string_view branch) {
  // An empty name or one already in the list is refused before anything is added.
  if (!CanSaveTeacher(io_.Teachers, name)) return SaveResult::Refused;
  if (AddTeacher(io_.Teachers, name, branch) == 0) return SaveResult::ListFull;
  Rebuild();
  return SaveResult::Added;
}

void TeacherListState::DeleteSelected() {
  const int no = TeacherNo();
  if (no == 0) return;
  // The row is taken before Rebuild clamps row_, so RowAfterDelete gets the position the deleted
  // teacher had.
  const int row = row_;
  io_.Teachers.DeleteRecord(no);
  Rebuild();
  row_ = RowAfterDelete(row, io_.Teachers.Count());
}

bool TeacherListState::Move(int direction) {
  const int no = TeacherNo();
  if (no == 0 || !MoveTeacher(io_.Teachers, no, direction)) return false;
  Rebuild();
  // The swap changed the teacher's row, so the teacher is found again by number.
  row_ = RowOfTeacher(io_.Teachers, no);
  return true;
}

void TeacherListState::SortAZ() {
  SortByName(io_.Teachers);
  Rebuild();
}

int TeacherListState::TakeIds() {
  const int changed = TakeIdentityNumbers(io_);
  Rebuild();
  return changed;
}

bool TeacherListState::Search(std::string_view text) {
  const int row = SearchRow(io_.Teachers, text);
  if (row == 0) return false;
  row_ = row;
  return true;
}

}  // namespace dersova
