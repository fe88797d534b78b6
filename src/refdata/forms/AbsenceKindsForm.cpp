/*
 * Dialog showing the absence kinds in a grid, with a combo box for the deduction choice of the
 * selected kind. Moving the grid's current row calls ShowChoice, which sets the combo while its
 * signals are blocked. Choosing an entry writes it into io_.Options through SetDeduction and
 * repaints the grid. Open runs before the dialog shows, and closing by either button goes through
 * done, which keeps the dialog open when the save fails.
 */
#include "refdata/forms/AbsenceKindsForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "refdata/AbsenceKinds.h"
#include "refdata/forms/FormParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/ViewGrid.h"

namespace dersova {

TAbsenceKindsForm::TAbsenceKindsForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("AbsenceKindsForm");
  setWindowTitle("DEVAMSIZLIK TANIMLARI");
  FillAbsenceView(view_);
  grid_ = new ViewGrid(this);
  grid_->setObjectName("AbsenceGrid");
  grid_->SetView(&view_, &io_, kAbsenceGridColumns);
  for (int c = 0; c < kAbsenceGridColumns; ++c) grid_->setColumnWidth(c, kAbsenceGridWidths[c]);
  grid_->setFixedWidth(GridWidth(kAbsenceGridWidths, kAbsenceGridColumns));
  // The height shows the header and kShownAbsenceKinds rows at the default row height.
  grid_->setFixedHeight(grid_->verticalHeader()->defaultSectionSize() * (kShownAbsenceKinds + 1) + 6);

  choice_ = new QComboBox(this);
  choice_->setObjectName("cbDeduction");
  for (const char* t : kDeductionChoices) choice_->addItem(QString::fromUtf8(t));
  ok_ = MakeButton(this, "btnOk", "Tamam");
  ok_->setDefault(true);  // Enter closes, as in every dialog with "Tamam"
  cancel_ = MakeButton(this, "btnCancel", "İptal");

  auto* row = new QHBoxLayout;
  row->addWidget(choice_);
  row->addStretch();
  row->addWidget(ok_);
  row->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(row);
  layout->addStretch();

  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex&, const QModelIndex&) { ShowChoice(); });
  // activated is emitted only for a choice the user makes, not for setCurrentIndex, so ShowChoice
  // never writes a value back.
  connect(choice_, &QComboBox::activated, this, [this](int index) {
    const int k = SelectedKind();
    // With no valid row selected, the choice is not stored.
    if (k == 0) return;
    SetDeduction(io_.Options, k, index);
    grid_->viewport()->update();
  });
  // Both close: a choice already made stays made.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int TAbsenceKindsForm::SelectedKind() const {
  const int row = grid_->CurrentGridRow();
  // Gives 0 when the current row is outside the view's rows.
  return (row >= 1 && row <= view_.RowCount) ? view_.Rows[row] : 0;
}

void TAbsenceKindsForm::ShowChoice() {
  // The blocker keeps this index change from reaching the combo's listeners.
  const QSignalBlocker block(choice_);
  choice_->setCurrentIndex(DeductionChoice(io_.Options, SelectedKind()));
}

void TAbsenceKindsForm::Open() {
  grid_->Refresh();
  // ShowChoice is also called directly below, so the combo matches row 1 even if selecting it
  // emits no change.
  grid_->SetCurrentGridRow(1);
  ShowChoice();
  grid_->setFocus();
}

int TAbsenceKindsForm::exec() {
  Open();
  return QDialog::exec();
}

void TAbsenceKindsForm::done(int r) {
  // Both Tamam and İptal reach done, so both save; a failed save keeps the dialog open.
  if (!SaveAllBeforeClose(io_)) return;
  QDialog::done(r);
}

// The grids read this form's members: cut them loose before the members go.
TAbsenceKindsForm::~TAbsenceKindsForm() { ReleaseGrids(this); }

}  // namespace dersova
