#pragma once
// What the form "ÖĞRETMENLER" holds besides its widgets: the row list and the
// selected teacher, and every command as it changes them. The form only wires
// keys, buttons and the grid to this object.
#include <string>
#include <string_view>

#include "refdata/Teachers.h"

namespace dersova {

class TeacherListState {
 public:
  explicit TeacherListState(TIOObj& io) : io_(io) {}

  // Opening the form: an empty list resets the options in memory (unless
  // resetOptions is false: the user kept them), the rows are rebuilt and the
  // selection is kept on its row number where it still exists.
  void Open(bool resetOptions = true);
  // Rebuilds the row list after a change made elsewhere (edit form, other dialogs).
  void Refresh();

  const TViewObj& View() const { return view_; }
  int Count() const { return io_.Teachers.Count(); }
  int SelectedRow() const { return row_; }  // 1-based, 0 for an empty list
  int TeacherNo() const;                    // selected teacher, 0 for none
  void SelectRow(int row);
  TeacherButtons Buttons(std::string_view nameField) const { return TeacherButtonState(io_.Teachers, nameField); }

  enum class SaveResult { Added, Refused, ListFull };
  // "Kaydet": adds the teacher when the rule allows; the selection stays.
  SaveResult Save(std::string_view name, std::string_view branch);
  // "Sil" after the user confirmed.
  void DeleteSelected();
  // Arrows: the selected teacher moves and stays selected. False when nothing moved.
  bool MoveUp() { return Move(-1); }
  bool MoveDown() { return Move(+1); }
  // "A-Z YE SIRALA".
  void SortAZ();
  // "KİMLİK NO'LARI AL": as TakeIdentityNumbers.
  int TakeIds();
  // Search box text: selects the first teacher whose name begins with it.
  // False (selection unchanged) when none does.
  bool Search(std::string_view text);

 private:
  bool Move(int direction);
  void Rebuild();

  TIOObj& io_;
  TViewObj view_{};
  int row_ = 0;
};

}  // namespace dersova
