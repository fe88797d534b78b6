#pragma once
// Absence kinds as "DEVAMSIZLIK TANIMLARI" shows them: whether an absence of a
// kind reduces the extra-lesson pay.
#include "store/TableView.h"

namespace dersova {

constexpr int kShownAbsenceKinds = 7;
constexpr int kAbsenceGridColumns = 5;
extern const int kAbsenceGridWidths[kAbsenceGridColumns];
// Texts of the choice box, in the order of the choice values.
extern const char* const kDeductionChoices[2];

// Choice 0 is "Kesinti Yap", 1 "Kesinti Yapma". Kinds outside 1..12 are ignored.
void SetDeduction(OptionRecord& o, int kind, int choice);
// The choice box position for a kind's flag (any non-zero flag is "Kesinti Yapma").
int DeductionChoice(const OptionRecord& o, int kind);

// Rows: kinds 1..7; columns: row number in the kind's colours, name, short name,
// code letters, deduction text.
void FillAbsenceView(TViewObj& v);

}  // namespace dersova
