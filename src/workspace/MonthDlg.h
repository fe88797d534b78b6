#pragma once
// "AY SEÇİMİ": making another pay month the current one.
#include "store/TableView.h"

namespace dersova {

// Every month with "No", "Ay", "Baş.Tar.", "Bit.Tar.".
TViewObj MonthChoiceView(const MonthList& months);
constexpr int kMonthChoiceColumns = 4;
// Month no becomes the only current month and its periods become the active ones.
// False (nothing changed) when there is no such month.
bool ChooseMonth(TIOObj& io, int no);

}  // namespace dersova
