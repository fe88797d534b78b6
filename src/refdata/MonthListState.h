#pragma once
// What the form "AYLAR" holds besides its widgets: the row list and the selected
// month, and its commands as they change them.
#include <string>
#include <string_view>

#include "refdata/Months.h"

namespace dersova {

class MonthListState {
 public:
  explicit MonthListState(TIOObj& io) : io_(io) {}

  void Refresh();
  const TViewObj& View() const { return view_; }
  int Count() const { return io_.Months.Count(); }
  int SelectedRow() const { return row_; }
  int MonthNo() const;  // 0 for none
  void SelectRow(int row);
  MonthButtons Buttons(std::string_view name, std::string_view start, std::string_view end) const {
    return MonthButtonState(io_.Months, io_.TermBaseDate, name, start, end);
  }

  enum class SaveResult { Added, Refused, ListFull };
  SaveResult Save(std::string_view name, std::string_view start, std::string_view end);
  void DeleteSelected();  // after the user confirmed
  // "Yılın Aylarını Ekle": the school year's missing months; the first one added is
  // selected. Returns what the form tells.
  std::string AddSchoolYear();

 private:
  TIOObj& io_;
  TViewObj view_{};
  int row_ = 0;
};

}  // namespace dersova
