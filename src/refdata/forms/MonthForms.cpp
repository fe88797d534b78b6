/*
 * Implements the four pay-month dialogs. TMonthForm lists the months from its MonthListState, adds
 * one from its three fields, deletes one and adds the school year's missing months. It opens
 * TMonthEditForm for a month's name and common period, or TMonthDefsForm for per-definition
 * periods; the latter opens TPeriodForm for one definition. Each child dialog writes straight into
 * io_.Months, after which TMonthForm redraws its grid and buttons from the state. Closing
 * TMonthForm saves everything and determines the current month again; a failed save keeps the form
 * open.
 */
#include "refdata/forms/MonthForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "refdata/forms/FormParts.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "widgets/CellGrid.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// A grey sample text shown beside a field.
QLabel* Example(QWidget* parent, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setStyleSheet("color: #808080;");
  return l;
}

// "Tamam" is the default button: Enter in a field confirms.
QHBoxLayout* OkCancel(QPushButton* ok, QPushButton* cancel) {
  // Sets again the default that MakeButton turned off, only on the dialogs that use this row.
  ok->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

}  // namespace

// ---------------------------------------------------------------- TARİH BELİRLE

TPeriodForm::TPeriodForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PeriodForm");
  setWindowTitle("TARİH BELİRLE");
  start_ = MakeEdit(this, "edStart", kPeriodFieldLength);
  end_ = MakeEdit(this, "edEnd", kPeriodFieldLength);
  ok_ = MakeButton(this, "btnOk", "Tamam");
  cancel_ = MakeButton(this, "btnCancel", "İptal");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Başlangıç Tarihi", this), 0, 0);
  grid->addWidget(start_, 0, 1);
  grid->addWidget(new QLabel("Bitiş Tarihi", this), 1, 0);
  grid->addWidget(end_, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(OkCancel(ok_, cancel_));
  // Every edit re-judges the period, so Tamam follows the fields as they are typed.
  connect(start_, &QLineEdit::textChanged, this, &TPeriodForm::EnableOk);
  connect(end_, &QLineEdit::textChanged, this, &TPeriodForm::EnableOk);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Tamam accepts only while EnableOk last judged the period valid.
    if (ok_->isEnabled()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Validity is judged against the term base date that Run stored.
void TPeriodForm::EnableOk() { ok_->setEnabled(ValidPeriod(base_, S(start_->text()), S(end_->text()))); }

bool TPeriodForm::Run(int termBaseDate, std::string& start, std::string& end) {
  // base_ is set before the texts, so the textChanged checks they trigger use this term's base.
  base_ = termBaseDate;
  start_->setText(Q(start));
  end_->setText(Q(end));
  // setText emits no textChanged when the text is unchanged, so the check runs once more
  // explicitly.
  EnableOk();
  start_->setFocus();
  // On cancel the caller's strings are left as they were.
  if (exec() != QDialog::Accepted) return false;
  start = S(start_->text());
  end = S(end_->text());
  return true;
}

// ---------------------------------------------------------------- DÜZELT

TMonthEditForm::TMonthEditForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("MonthEditForm");
  setWindowTitle("DÜZELT");
  name_ = MakeEdit(this, "edName", 20);
  InstallTurkishUpper(name_);
  start_ = MakeEdit(this, "edStart", kPeriodFieldLength);
  end_ = MakeEdit(this, "edEnd", kPeriodFieldLength);
  ok_ = MakeButton(this, "btnOk", "Tamam");
  cancel_ = MakeButton(this, "btnCancel", "İptal");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Puantaj Ayı", this), 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(new QLabel("Başlangıç Tarihi", this), 1, 0);
  grid->addWidget(start_, 1, 1);
  grid->addWidget(new QLabel("Bitiş Tarihi", this), 2, 0);
  grid->addWidget(end_, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(OkCancel(ok_, cancel_));
  for (QLineEdit* e : {name_, start_, end_}) connect(e, &QLineEdit::textChanged, this, &TMonthEditForm::EnableOk);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The dialog closes only when SetCommonPeriod succeeds; when it fails the dialog stays open
    // with the texts as typed.
    if (ok_->isEnabled() &&
        SetCommonPeriod(io_.Months, io_.TermBaseDate, monthNo_, S(name_->text()), S(start_->text()), S(end_->text())))
      accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TMonthEditForm::EnableOk() {
  // Unlike TPeriodForm's check, CanSaveMonth also needs the name.
  ok_->setEnabled(CanSaveMonth(io_.TermBaseDate, S(name_->text()), S(start_->text()), S(end_->text())));
}

int TMonthEditForm::Run(int monthNo) {
  monthNo_ = monthNo;
  const MonthType* m = io_.Months.Find(monthNo);
  // An unknown month number returns Rejected without showing the dialog.
  if (!m) return QDialog::Rejected;
  name_->setText(Q(m->Name.Get()));
  // The fields start from the month's first stored period, index 0 of pl_d1 and pl_d2.
  start_->setText(Q(DayToDate(m->pl_d1[0])));
  end_->setText(Q(DayToDate(m->pl_d2[0])));
  EnableOk();
  start_->setFocus();
  return exec();
}

// ---------------------------------------------------------------- AYLAR [DÜZELT]

TMonthDefsForm::TMonthDefsForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("MonthDefsForm");
  setWindowTitle("AYLAR [DÜZELT]");
  name_ = MakeEdit(this, "edName", 20);
  InstallTurkishUpper(name_);
  grid_ = new CellGrid(this, CellGrid::Table::WithHeader);
  grid_->setObjectName("DefGrid");
  // A minimum width so that all definition columns fit.
  grid_->setMinimumWidth(GridWidth(kMonthDefGridWidths, kMonthDefGridColumns));
  setDates_ = MakeButton(this, "btnSetDates", "Tarih Belirle");
  close_ = MakeButton(this, "btnClose", "Kapat");
  // One period dialog is made here and reused for every definition.
  period_ = new TPeriodForm(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Puantaj Ayı", this));
  top->addWidget(name_);
  top->addStretch();
  auto* side = new QVBoxLayout;
  side->addWidget(setDates_);
  side->addStretch();
  side->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  resize(520, 560);

  connect(setDates_, &QPushButton::clicked, this, &TMonthDefsForm::SetDatesClick);
  // A double click anywhere on the grid acts like Tarih Belirle for the current row.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { SetDatesClick(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

int TMonthDefsForm::SelectedDefinition() const {
  const int row = grid_->CurrentGridRow();
  // Grid rows 1 to RowCount map through view_.Rows to a definition number; the header row, no
  // current row or a row past the view gives 0.
  return (row >= 1 && row <= view_.RowCount) ? view_.Rows[row] : 0;
}

void TMonthDefsForm::SetDatesClick() {
  const MonthType* m = io_.Months.Find(monthNo_);
  const int f = SelectedDefinition();
  if (!m || f == 0) return;
  // Definition numbers are 1-based and the period arrays 0-based, so definition 3 reads pl_d1[2]
  // and pl_d2[2].
  std::string start = DayToDate(m->pl_d1[f - 1]), end = DayToDate(m->pl_d2[f - 1]);
  if (period_->Run(io_.TermBaseDate, start, end)) {
    // The period is written only on Tamam; the grid is then repainted to show it, and its rows
    // stay as they were.
    SetDefinitionPeriod(io_.Months, io_.TermBaseDate, monthNo_, f, start, end);
    grid_->Refresh();
  }
}

// A missing month gives Rejected without showing the form.
int TMonthDefsForm::Run(int monthNo) { return Prepare(monthNo) ? exec() : QDialog::Rejected; }

bool TMonthDefsForm::Prepare(int monthNo) {
  monthNo_ = monthNo;
  const MonthType* m = io_.Months.Find(monthNo);
  if (!m) return false;
  name_->setText(Q(m->Name.Get()));
  // The view is rebuilt for this month on each Prepare, and the cell callback reads it and io_ at
  // every paint.
  FillMonthDefView(view_, io_.Options, monthNo);
  grid_->SetCells(
      [this](int row, int col, bool selected, bool focused) {
        return MonthDefCell(view_, io_, row, col, selected, focused);
      },
      view_.RowCount, {kMonthDefGridWidths, kMonthDefGridWidths + kMonthDefGridColumns});
  // The cursor starts on the first data row, below the header.
  grid_->SetCurrentGridRow(1);
  grid_->setFocus();
  return true;
}

void TMonthDefsForm::done(int r) {
  // "Kapat" (and any other way out) keeps the name as typed.
  SetMonthName(io_.Months, monthNo_, S(name_->text()));
  QDialog::done(r);
}

// ---------------------------------------------------------------- AYLAR

TMonthForm::TMonthForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io), state_(io) {
  setObjectName("MonthForm");
  setWindowTitle("AYLAR");
  name_ = MakeEdit(this, "edName", 20);
  InstallTurkishUpper(name_);
  // The date fields take 10 characters and get the date key filter.
  start_ = MakeEdit(this, "edStart", 10);
  end_ = MakeEdit(this, "edEnd", 10);
  InstallDateKeys(start_);
  InstallDateKeys(end_);
  save_ = MakeButton(this, "btnSave", "Kaydet");
  edit_ = MakeButton(this, "btnEdit", "Düzelt");
  defs_ = MakeButton(this, "btnDefs", "Düzenle");
  delete_ = MakeButton(this, "btnDelete", "Sil");
  addYear_ = MakeButton(this, "btnAddYear", "Yılın Aylarını Ekle");
  addYear_->setToolTip("Öğretim yılının (Eylül - Ağustos) hiçbir puantaj ayında olmayan aylarını ekler");
  close_ = MakeButton(this, "btnClose", "Kapat");

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Puantaj Ayı", this), 0, 0);
  fields->addWidget(name_, 0, 1);
  fields->addWidget(Example(this, kMonthNameExample), 0, 2);
  fields->addWidget(new QLabel("Başlangıç Tarihi", this), 1, 0);
  fields->addWidget(start_, 1, 1);
  fields->addWidget(Example(this, kMonthStartExample), 1, 2);
  fields->addWidget(new QLabel("Bitiş Tarihi", this), 2, 0);
  fields->addWidget(end_, 2, 1);
  fields->addWidget(Example(this, kMonthEndExample), 2, 2);
  name_->setFixedWidth(150);
  start_->setFixedWidth(150);
  end_->setFixedWidth(150);

  grid_ = new ViewGrid(this);
  grid_->setObjectName("MonthGrid");
  StyleGrid(grid_, 10);
  // The grid shows the state's own view; the state changes it and the grid only repaints.
  grid_->SetView(&state_.View(), &io_, kMonthGridColumns);
  for (int c = 0; c < kMonthGridColumns; ++c) grid_->setColumnWidth(c, kMonthGridWidths[c]);
  grid_->setFixedWidth(GridWidth(kMonthGridWidths, kMonthGridColumns));

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {save_, edit_, defs_, delete_}) buttons->addWidget(b);
  buttons->addSpacing(12);
  buttons->addWidget(addYear_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(body, 1);
  layout->addWidget(MakeStatusBar(this, {"F4=Kaydet", "F7=Sil"}));
  resize(420, 520);

  // Both child dialogs are made once and reused for every month.
  editForm_ = new TMonthEditForm(io_, this);
  defsForm_ = new TMonthDefsForm(io_, this);

  // Each field edit asks the state again which buttons apply.
  for (QLineEdit* e : {name_, start_, end_}) connect(e, &QLineEdit::textChanged, this, &TMonthForm::EnableButtons);
  connect(save_, &QPushButton::clicked, this, &TMonthForm::SaveClick);
  connect(edit_, &QPushButton::clicked, this, &TMonthForm::EditClick);
  connect(defs_, &QPushButton::clicked, this, &TMonthForm::DefsClick);
  connect(delete_, &QPushButton::clicked, this, &TMonthForm::DeleteClick);
  connect(addYear_, &QPushButton::clicked, this, &TMonthForm::AddYearClick);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            // Model rows are 0-based and the state's rows 1-based: model row 0 selects row 1.
            if (cur.isValid()) state_.SelectRow(cur.row() + 1);
          });
}

void TMonthForm::Open() {
  // The state is refreshed from the store before every showing.
  state_.Refresh();
  Redraw();
  name_->setFocus();
}

int TMonthForm::exec() {
  Open();
  return QDialog::exec();
}

void TMonthForm::done(int r) {
  // If saving fails the dialog stays open.
  if (!SaveAllBeforeClose(io_)) return;
  // The mark may have moved (first month, deleted current month): the main
  // window reads the current month again after this form.
  DetermineCurrentMonth(io_);
  QDialog::done(r);
}

void TMonthForm::Redraw() {
  // Refreshing the grid moves its current row, which reports back to the state.
  const int row = state_.SelectedRow();
  grid_->Refresh();
  if (row > 0) grid_->SetCurrentGridRow(row);
  // SelectRow runs again so the state keeps the captured row even when it is 0 and no grid row was
  // made current.
  state_.SelectRow(row);
  EnableButtons();
}

void TMonthForm::EnableButtons() {
  const MonthButtons b = state_.Buttons(S(name_->text()), S(start_->text()), S(end_->text()));
  save_->setEnabled(b.save);
  edit_->setEnabled(b.edit);
  // Düzenle follows the same rule as Düzelt.
  defs_->setEnabled(b.edit);
  delete_->setEnabled(b.remove);
}

void TMonthForm::SaveClick() {
  if (!save_->isEnabled()) return;
  // Refused returns with no message and ListFull warns; in both cases the fields keep their text.
  switch (state_.Save(S(name_->text()), S(start_->text()), S(end_->text()))) {
    case MonthListState::SaveResult::Refused: return;
    case MonthListState::SaveResult::ListFull: ShowWarning(kMonthListFullText); return;
    case MonthListState::SaveResult::Added: break;
  }
  // Only after a month is added are the fields cleared for the next one.
  name_->clear();
  start_->clear();
  end_->clear();
  Redraw();
  name_->setFocus();
}

void TMonthForm::DeleteClick() {
  if (!delete_->isEnabled() || state_.MonthNo() == 0) return;
  // Nothing is deleted unless the user confirms.
  if (!AskWarning(kDeleteMonthText)) return;
  state_.DeleteSelected();
  Redraw();
  // With no months left the grid has no row to work on, so the name field takes the focus.
  if (state_.Count() == 0)
    name_->setFocus();
  else
    grid_->setFocus();
}

void TMonthForm::EditClick() {
  if (!edit_->isEnabled() || state_.MonthNo() == 0) return;
  // The dialog's result is not needed: the redraw picks up whatever it wrote.
  editForm_->Run(state_.MonthNo());
  Redraw();
}

void TMonthForm::DefsClick() {
  if (!defs_->isEnabled() || state_.MonthNo() == 0) return;
  defsForm_->Run(state_.MonthNo());
  Redraw();
}

void TMonthForm::AddYearClick() {
  // AddSchoolYear returns the text for the user, shown only after the grid is redrawn.
  const std::string told = state_.AddSchoolYear();
  Redraw();
  ShowWarning(told);
  grid_->setFocus();
}

void TMonthForm::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // F4 and F7 go through the same enabled checks as the buttons.
    case Qt::Key_F4: SaveClick(); return;
    case Qt::Key_F7: DeleteClick(); return;
    // Return and Enter are swallowed so QDialog's own Enter handling never runs; Esc and other
    // keys pass on.
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QDialog::keyPressEvent(e);
  }
}

// The grids read these forms' members: cut them loose before the members go.
TMonthDefsForm::~TMonthDefsForm() { ReleaseGrids(this); }

TMonthForm::~TMonthForm() { ReleaseGrids(this); }

}  // namespace dersova
