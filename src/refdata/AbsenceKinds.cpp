/*
 * Keeps, per absence kind, a flag for whether its absences are deducted, exposed as a two-way
 * choice. Also builds the grid view of the first seven kinds.
 */
#include "refdata/AbsenceKinds.h"

namespace dersova {

const int kAbsenceGridWidths[kAbsenceGridColumns] = {30, 120, 60, 30, 100};
const char* const kDeductionChoices[2] = {"Kesinti Yap", "Kesinti Yapma"};

void SetDeduction(OptionRecord& o, int kind, int choice) {
  if (kind < 1 || kind > kAbsenceKinds) return;
  // Only choice 0 clears the flag; any other value sets it to 1.
  o.AbsenceKind(kind).NoDeduction = choice == 0 ? 0 : 1;
}

int DeductionChoice(const OptionRecord& o, int kind) {
  if (kind < 1 || kind > kAbsenceKinds) return 0;
  return o.AbsenceKind(kind).NoDeduction != 0 ? 1 : 0;
}

void FillAbsenceView(TViewObj& v) {
  v = TViewObj{};
  v.ViewKind = kViewAbsenceKinds;
  v.Headers = HeaderSet(kViewAbsenceKinds);
  for (int c = 0; c < kAbsenceGridColumns; ++c) v.ColKinds[c] = c;
  // Only kinds 1..kShownAbsenceKinds get rows, even though the setters accept every kind up to
  // kAbsenceKinds.
  v.RowCount = kShownAbsenceKinds;
  for (int k = 1; k <= kShownAbsenceKinds; ++k) v.Rows[k] = k;
}

}  // namespace dersova
