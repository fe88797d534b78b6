/*
 * Builds the term dialogs and connects them to the main window. TProgForm lists the terms and
 * adds, edits, deletes or opens one. A hidden year panel appears for adding or editing, state_
 * tells SaveClick which of the two to do, and progNo_ holds the term of the selected row.
 * TCopyForm chooses another term whose teachers and settings are copied into the open term, and it
 * shows each step as the copy proceeds. ConnectTermForms creates both dialogs once and binds them
 * to main-window buttons through RunModal.
 */
#include "shell/forms/ProgForms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <ctime>

#include "backup/TermCopy.h"
#include "refdata/forms/FormParts.h"
#include "shell/forms/MainForm.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// Two columns of 30 and 120 pixels. GridWidth derives the grid's fixed width from these two
// values.
constexpr int kTermGridColumns = 2;
constexpr int kTermGridWidths[kTermGridColumns] = {30, 120};

// The view and the store are held by pointer, so they must outlive the grid. Each form passes its
// own view_.
ViewGrid* MakeTermGrid(QWidget* parent, const TViewObj* view, const TIOObj* io) {
  auto* g = new ViewGrid(parent);
  g->setObjectName("ProgGrid");
  StyleGrid(g, 10);
  g->SetView(view, io, kTermGridColumns);
  for (int c = 0; c < kTermGridColumns; ++c) g->setColumnWidth(c, kTermGridWidths[c]);
  g->setFixedWidth(GridWidth(kTermGridWidths, kTermGridColumns));
  return g;
}

// Long work (a copy of 2000 teachers moves half a gigabyte) shows the wait cursor.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------- EĞİTİM ÖĞRETİM YILI

TProgForm::TProgForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("ProgForm");
  setWindowTitle("EĞİTİM ÖĞRETİM YILI");
  grid_ = MakeTermGrid(this, &view_, &io_);

  add_ = MakeButton(this, "btnAdd", "Ekle");
  edit_ = MakeButton(this, "btnEdit", "Düzelt");
  delete_ = MakeButton(this, "btnDelete", "Sil");
  open_ = MakeButton(this, "btnOpen", "Programı Aç");
  close_ = MakeButton(this, "btnClose", "Kapat");

  // The year panel stays hidden until Ekle or Düzelt, and HidePanel puts it back.
  panel_ = new QWidget(this);
  panel_->setObjectName("pnlYear");
  year_ = MakeEdit(panel_, "edYear", 4);
  InstallDigitsOnly(year_);
  // The filter lets Enter and Escape in the year field save or cancel, instead of going to the
  // dialog's own key handling.
  year_->installEventFilter(this);
  nextYear_ = MakeEdit(panel_, "edNextYear", 5);
  // The next year is derived from the typed year, so the field can be neither edited nor focused.
  nextYear_->setReadOnly(true);
  nextYear_->setFocusPolicy(Qt::NoFocus);
  for (QLineEdit* e : {year_, nextYear_}) e->setFixedWidth(60);
  save_ = MakeButton(panel_, "btnSave", "Kaydet");
  cancel_ = MakeButton(panel_, "btnCancel", "Vazgeç");
  auto* pl = new QVBoxLayout(panel_);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(new QLabel("Eğitim Öğretim Yılı", panel_));
  auto* years = new QHBoxLayout;
  years->addWidget(year_);
  years->addWidget(new QLabel("-", panel_));
  years->addWidget(nextYear_);
  years->addStretch();
  pl->addLayout(years);
  auto* pb = new QHBoxLayout;
  pb->addWidget(save_);
  pb->addWidget(cancel_);
  pl->addLayout(pb);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add_, edit_, delete_, open_}) buttons->addWidget(b);
  buttons->addSpacing(12);
  buttons->addWidget(panel_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(grid_);
  body->addLayout(buttons, 1);
  auto* bar = new QStatusBar(this);
  bar->setSizeGripEnabled(false);
  for (const char* t : {"F4=Kaydet", "F5=Aç", "F7=Sil", "Enter=Düzelt"}) bar->addWidget(new QLabel(Q(t), bar), 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addLayout(body, 1);
  layout->addWidget(bar);
  setFixedSize(370, 410);

  // Each change recomputes the following year and the button states, because whether Kaydet is
  // enabled depends on the typed year.
  connect(year_, &QLineEdit::textChanged, this, [this](const QString& t) {
    nextYear_->setText(Q(NextYearText(S(t))));
    EnableButtons();
  });
  connect(add_, &QPushButton::clicked, this, &TProgForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TProgForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TProgForm::DeleteClick);
  connect(open_, &QPushButton::clicked, this, &TProgForm::OpenClick);
  connect(save_, &QPushButton::clicked, this, &TProgForm::SaveClick);
  connect(cancel_, &QPushButton::clicked, this, &TProgForm::CancelClick);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { EditClick(); });
  // Model rows count from 0 and view rows from 1, hence the + 1.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            if (cur.isValid()) SelectRow(cur.row() + 1);
          });
}

// The result starts as Rejected, the panel is hidden, and row 1 is selected from a freshly filled
// list.
void TProgForm::Open() {
  setResult(QDialog::Rejected);
  io_.OpenTerm();
  HidePanel();
  Refill(1);
  grid_->setFocus();
}

// The form is prepared before the modal loop starts. ConnectTermForms calls exec through a
// TProgForm pointer, so this version is the one that runs.
int TProgForm::exec() {
  Open();
  return QDialog::exec();
}

// Every way of closing passes through done, so the store is saved, or a warning is shown, before
// the dialog ends.
void TProgForm::done(int r) {
  SaveAllOrWarn(io_);
  QDialog::done(r);
}

// Clamps the wanted row into 1..RowCount. For example, row 5 with 3 rows selects row 3, and row 0
// selects row 1. With no rows, progNo_ returns to 0, which makes Düzelt, Sil and Programı Aç do
// nothing.
void TProgForm::Refill(int row) {
  FillTermView(view_, io_.Progs);
  grid_->Refresh();
  if (view_.RowCount > 0) {
    row = row < 1 ? 1 : (row > view_.RowCount ? view_.RowCount : row);
    grid_->SetCurrentGridRow(row);
    SelectRow(row);
  } else {
    progNo_ = 0;
  }
  EnableButtons();
}

void TProgForm::SelectRow(int row) {
  // A row that yields no term number leaves progNo_ unchanged.
  if (const int no = NumberAtRow(view_, row)) progNo_ = no;
  EnableButtons();
}

// TermButtonState decides from the store, the selected term and the typed year. Programı Aç and
// Ekle are not governed here.
void TProgForm::EnableButtons() {
  const TermButtons b = TermButtonState(io_, progNo_, S(year_->text()));
  delete_->setEnabled(b.del);
  edit_->setEnabled(b.edit);
  save_->setEnabled(b.save);
}

// Returns to the read state, so the year filter and SaveClick ignore their keys.
void TProgForm::HidePanel() {
  state_ = desRead;
  year_->clear();
  nextYear_->clear();
  panel_->setVisible(false);
}

// The panel opens empty in insert state, and the grid selection stays as it was.
void TProgForm::AddClick() {
  state_ = desInsert;
  year_->clear();
  panel_->setVisible(true);
  year_->setFocus();
  EnableButtons();
}

// The button, a double-click and Enter on the grid all arrive here, so the enabled state and the
// term are checked again.
void TProgForm::EditClick() {
  if (!edit_->isEnabled() || progNo_ == 0) return;
  const ProgType* p = io_.Progs.Find(progNo_);
  if (!p) return;
  state_ = desEdit;
  year_->setText(QString::number(p->EduYear));
  panel_->setVisible(true);
  year_->setFocus();
  year_->selectAll();
  EnableButtons();
}

// The row is read before the change, so Refill can return to the same position.
void TProgForm::SaveClick() {
  if (state_ == desRead || !save_->isEnabled()) return;
  const int year = year_->text().toInt();
  const int row = grid_->CurrentGridRow();
  try {
    if (state_ == desEdit) {
      // The term's data stay in the old year's folder: the user hears it before the change.
      if (const std::string q = SetTermYearQuestion(io_, progNo_, year); !q.empty() && !AskWarningCancelFirst(q)) {
        year_->setFocus();
        return;
      }
      // Reached when no question was needed, or when the user confirmed it.
      SetTermYear(io_, progNo_, year);
      Refill(row);
    } else {
      AddTerm(io_, year);
      Refill(row);
    }
  } catch (const std::exception& e) {
    ShowWarning(e.what());
    return;
  }
  HidePanel();
  grid_->setFocus();
}

void TProgForm::CancelClick() {
  HidePanel();
  grid_->setFocus();
}

// The user must confirm the deletion. Refill then runs even after a failed delete, so the grid
// shows what the store holds.
void TProgForm::DeleteClick() {
  if (!delete_->isEnabled() || progNo_ == 0) return;
  if (!AskWarning("Bu kayıt silinecek !")) return;
  const int row = grid_->CurrentGridRow();
  try {
    DeleteTerm(io_, progNo_);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
  }
  // The same row number, or the last row when that one is gone (row 1 when one is left).
  Refill(row);
  grid_->setFocus();
}

// If opening fails, a warning is shown and the dialog stays open on the same list. After accept,
// RunModal's activation reloads the open term.
void TProgForm::OpenClick() {
  if (progNo_ == 0) return;
  try {
    OpenTermNo(io_, progNo_);
  } catch (const std::exception& e) {
    ShowWarning(e.what());
    return;
  }
  accept();
}

// This applies only while the panel is open. Enter saves and Escape cancels, and both keys are
// consumed; otherwise Escape would also reach QDialog and close the whole dialog.
bool TProgForm::eventFilter(QObject* o, QEvent* e) {
  if (o == year_ && e->type() == QEvent::KeyPress && state_ != desRead) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      SaveClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      CancelClick();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Enter edits only when the grid has focus. In every other case it is dropped without reaching
// QDialog's own handling.
void TProgForm::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F4: SaveClick(); return;
    case Qt::Key_F5: OpenClick(); return;
    case Qt::Key_F7: DeleteClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (grid_->hasFocus()) EditClick();
      return;
    default: QDialog::keyPressEvent(e);
  }
}

// ---------------------------------------------------------------- KOPYALA

TCopyForm::TCopyForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("CopyForm");
  setWindowTitle("KOPYALA");
  grid_ = MakeTermGrid(this, &view_, &io_);
  copy_ = MakeButton(this, "btnCopy", "Kopyala");
  close_ = MakeButton(this, "btnClose", "Kapat");
  auto* hint = new QLabel("Öğretmenleri ve ayarları açık döneme kopyalanacak eğitim öğretim yılını seçin.", this);
  hint->setWordWrap(true);
  step_ = new QLabel(this);
  step_->setObjectName("lblStep");
  step_->setWordWrap(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(copy_);
  buttons->addWidget(hint);
  buttons->addSpacing(12);
  buttons->addWidget(step_);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons, 1);
  setFixedSize(370, 300);

  connect(copy_, &QPushButton::clicked, this, &TCopyForm::CopyClick);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            if (cur.isValid()) SelectRow(cur.row() + 1);
          });
}

// The result starts as Rejected, sourceNo_ is reset, and the last row is selected when the list
// has any rows.
void TCopyForm::Open() {
  setResult(QDialog::Rejected);
  step_->clear();
  FillTermView(view_, io_.Progs, io_.CurrentProgNo);
  grid_->Refresh();
  sourceNo_ = 0;
  if (view_.RowCount > 0) grid_->SetCurrentGridRow(view_.RowCount);
  SelectRow(view_.RowCount);
  grid_->setFocus();
}

int TCopyForm::exec() {
  Open();
  return QDialog::exec();
}

// Gives an empty path when no term is chosen or its number is no longer in the list.
fs::path TCopyForm::SourceFolder() const {
  const ProgType* p = io_.Progs.Find(sourceNo_);
  return p ? TermFolderOf(io_, *p) : fs::path();
}

// Kopyala is enabled exactly when the row yields a term number.
void TCopyForm::SelectRow(int row) {
  sourceNo_ = NumberAtRow(view_, row);
  copy_->setEnabled(sourceNo_ != 0);
}

// When the open term already has teachers with entries, the user must confirm CopyTermQuestion for
// that count before anything is copied.
void TCopyForm::CopyClick() {
  if (sourceNo_ == 0) return;
  const ProgType* src = io_.Progs.Find(sourceNo_);
  if (!src) return;
  if (const int n = TeachersWithEntries(io_); n > 0 && !AskWarning(CopyTermQuestion(n))) return;
  TermCopyOutcome o;
  try {
    // The wait cursor ends with the try block, so the normal cursor is back before any warning is
    // shown.
    WaitCursor wait;
    copy_->setEnabled(false);
    close_->setEnabled(false);
    o = CopyTermFrom(io_, sourceNo_, std::time(nullptr), [this](const std::string& text) {
      step_->setText(Q(text));
      // Only non-input events are processed, so the step text is painted, but clicks and keys wait
      // until the copy ends.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
  } catch (const std::exception& e) {
    step_->clear();
    copy_->setEnabled(true);
    close_->setEnabled(true);
    ShowWarning(std::string("Kopyalama yapılamadı.\n\n") + e.what());
    return;
  }
  step_->clear();
  copy_->setEnabled(true);
  close_->setEnabled(true);
  // The report is shown before accept closes the dialog.
  ShowWarning(CopyTermReport(o));
  accept();
}

// ---------------------------------------------------------------- main window

void ConnectTermForms(TMainForm& main) {
  TIOObj& io = main.Store();
  // Both dialogs are children of the main window, so the raw pointers in the actions stay valid as
  // long as the window does.
  auto* terms = new TProgForm(io, &main);
  auto* copy = new TCopyForm(io, &main);
  // RunModal re-activates the main window afterwards, which reloads the term: after
  // "Programı Aç" that opens the chosen term.
  main.Actions["btnProgramlar"] = [&main, terms] { main.RunModal([terms] { return terms->exec(); }); };
  // Copying also goes through RunModal, so the main window then reloads the open term with the
  // copied data.
  main.Actions["btnProgramKopyala"] = [&main, copy] { main.RunModal([copy] { return copy->exec(); }); };
}

}  // namespace dersova
