/*
 * Builds the two teacher dialogs. TTeacherEditForm copies one teacher's four fields into line
 * edits and writes them back only when accepted. TTeacherForm is the list: it lays a ViewGrid over
 * its TeacherListState and passes button, key, menu and search-box input to that state. After each
 * change it calls Redraw, which refreshes the grid, restores the selected row and recomputes which
 * buttons are enabled. The store is saved before the import, settings and pay-approval callbacks
 * and in done(), which keeps the dialog open when SaveAllBeforeClose returns false.
 */
#include "refdata/forms/TeacherForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "refdata/forms/FormParts.h"
#include "store/MatchKey.h"
#include "store/Text.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

// ---------------------------------------------------------------- edit form

TTeacherEditForm::TTeacherEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TeacherEditForm");
  setWindowTitle("ÖĞRETMENLER [DÜZELT]");
  name_ = MakeEdit(this, "edName", 30);
  branch_ = MakeEdit(this, "edBranch", 40);
  id_ = MakeEdit(this, "edId", 20);
  school_ = MakeEdit(this, "edSchool", 10);
  // Name and branch are typed through InstallTurkishUpper; the ID and school fields keep what is
  // typed.
  InstallTurkishUpper(name_);
  InstallTurkishUpper(branch_);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Adı Soyadı", this), 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(new QLabel("Branşı", this), 1, 0);
  grid->addWidget(branch_, 1, 1);
  grid->addWidget(new QLabel("T.C.Kimlik No", this), 2, 0);
  grid->addWidget(id_, 2, 1);
  grid->addWidget(new QLabel("Okulu", this), 3, 0);
  grid->addWidget(school_, 3, 1);
  name_->setMinimumWidth(260);

  // The hint beside the school field, in its five lines.
  auto* hint = new QLabel(
      "Okulu kısmını başka kurumdan\ngelen öğretmenler  veya\nokul bünyesinde farklı iki kurum\n(kurum kodları "
      "farklı) varsa \nkullanabilirsiniz.",
      this);
  hint->setObjectName("lblHint");
  hint->setStyleSheet("color: #800000;");
  // The hint starts at the school row in the third column, spans three rows and is aligned to the
  // top.
  grid->addWidget(hint, 3, 2, 3, 1, Qt::AlignTop);

  ok_ = MakeButton(this, "btnOk", "Tamam");
  ok_->setDefault(true);  // Enter confirms
  cancel_ = MakeButton(this, "btnCancel", "İptal");
  // A teacher without a name cannot be told apart: as in the add form, no empty name.
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& t) { ok_->setEnabled(CanKeepTeacherName(S(t))); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (ok_->isEnabled()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);
}

// The fields are refilled on every call, so each opening shows the record's current values; Cancel
// leaves the record untouched.
int TTeacherEditForm::Run(TeacherType& teacher) {
  const TeacherFields f = ReadTeacherFields(teacher);
  name_->setText(Q(f.name));
  branch_->setText(Q(f.branch));
  id_->setText(Q(f.id));
  school_->setText(Q(f.okul));
  name_->setFocus();
  const int r = exec();
  // The record is looked up by the caller right before, and nothing else runs
  // while this modal form is open, so the reference is still the teacher's.
  if (r == QDialog::Accepted)
    WriteTeacherFields(teacher, {S(name_->text()), S(branch_->text()), S(id_->text()), S(school_->text())});
  return r;
}

// ---------------------------------------------------------------- list form

TTeacherForm::TTeacherForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io), state_(io) {
  setObjectName("TeacherForm");
  setWindowTitle("ÖĞRETMENLER");

  name_ = MakeEdit(this, "edName", 30);
  branch_ = MakeEdit(this, "edBranch", 40);
  InstallTurkishUpper(name_);
  InstallTurkishUpper(branch_);
  save_ = MakeButton(this, "btnSave", "Kaydet");
  edit_ = MakeButton(this, "btnEdit", "Düzelt");
  delete_ = MakeButton(this, "btnDelete", "Sil");
  import_ = MakeButton(this, "btnImport", "Veri Al");
  close_ = MakeButton(this, "btnClose", "Kapat");
  settings_ = MakeButton(this, "btnSettings", "Öğretmen Ayarları");
  approval_ = MakeButton(this, "btnApproval", "Ücret Onayı");

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Adı Soyadı", this));
  left->addWidget(name_);
  left->addWidget(new QLabel("Branşı", this));
  left->addWidget(branch_);
  left->addSpacing(8);
  for (QPushButton* b : {save_, edit_, delete_, import_, close_}) left->addWidget(b);
  left->addStretch();
  auto* leftBox = new QWidget(this);
  leftBox->setLayout(left);
  leftBox->setFixedWidth(190);

  grid_ = new ViewGrid(this);
  grid_->setObjectName("TeacherGrid");
  // The grid reads its rows straight from the state's view; kTeacherGridColumns sets both the
  // shown columns and the width loop below.
  grid_->SetView(&state_.View(), &io_, kTeacherGridColumns);
  for (int c = 0; c < kTeacherGridColumns; ++c) grid_->setColumnWidth(c, kTeacherGridWidths[c]);
  // The grid's width is fixed to the sum of the column widths, as computed by GridWidth.
  grid_->setFixedWidth(GridWidth(kTeacherGridWidths, kTeacherGridColumns));
  grid_->installEventFilter(this);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);

  // The search box is a child of the grid, placed over its top-left area and hidden until a
  // printable key is typed in the grid.
  search_ = new QLineEdit(grid_);
  search_->setObjectName("edSearch");
  search_->setMaxLength(30);
  search_->setGeometry(4, 24, 200, 24);
  search_->hide();
  // This form filters the box's events, so Enter, Escape and focus loss can close it.
  search_->installEventFilter(this);
  InstallTurkishUpper(search_);

  up_ = new QToolButton(this);
  up_->setObjectName("btnUp");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setObjectName("btnDown");
  down_->setArrowType(Qt::DownArrow);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(up_);
  arrows->addWidget(down_);
  arrows->addStretch();

  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(grid_, 1);
  gridRow->addLayout(arrows);
  auto* below = new QHBoxLayout;
  below->addWidget(settings_);
  below->addWidget(approval_);
  below->addStretch();
  auto* right = new QVBoxLayout;
  right->addLayout(gridRow, 1);
  right->addLayout(below);

  auto* body = new QHBoxLayout;
  body->addWidget(leftBox);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(MakeStatusBar(this, {"F4 = Kaydet", "F7 = Sil", "Enter = Düzelt"}));
  resize(860, 560);

  menu_ = new QMenu(this);
  menu_->setObjectName("GridMenu");
  QAction* ids = menu_->addAction("KİMLİK NO'LARI AL");
  menu_->addSeparator();
  QAction* sort = menu_->addAction("A-Z YE SIRALA");
  connect(ids, &QAction::triggered, this, &TTeacherForm::TakeIdsClick);
  connect(sort, &QAction::triggered, this, &TTeacherForm::SortClick);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { menu_->popup(grid_->viewport()->mapToGlobal(p)); });

  // One edit form is created here and reused for every "Düzelt".
  editForm_ = new TTeacherEditForm(this);

  connect(name_, &QLineEdit::textChanged, this, &TTeacherForm::EnableButtons);
  connect(save_, &QPushButton::clicked, this, &TTeacherForm::SaveClick);
  connect(edit_, &QPushButton::clicked, this, &TTeacherForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TTeacherForm::DeleteClick);
  connect(up_, &QToolButton::clicked, this, &TTeacherForm::UpClick);
  connect(down_, &QToolButton::clicked, this, &TTeacherForm::DownClick);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Each keystroke asks the state for a match; only a hit moves the grid's current row.
    if (state_.Search(S(t))) grid_->SetCurrentGridRow(state_.SelectedRow());
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            // Grid rows are 0-based and the state's rows are 1-based: grid row 0 is state row 1.
            if (cur.isValid()) state_.SelectRow(cur.row() + 1);
          });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { ShowMatchKey(); });
  connect(import_, &QPushButton::clicked, this, [this] {
    // The callback sees the store already saved; afterwards the state reloads from the store, so
    // imported teachers appear.
    io_.SaveAll();
    RunOrSayNotReady(onImport);
    state_.Refresh();
    Redraw();
  });
  connect(settings_, &QPushButton::clicked, this, [this] {
    io_.SaveAll();
    // Settings open only when a teacher is selected (teacher number not 0) and onSettings is set;
    // the grid is redrawn either way.
    if (onSettings && state_.TeacherNo() != 0) onSettings(state_.TeacherNo());
    Redraw();
  });
  connect(approval_, &QPushButton::clicked, this, [this] {
    io_.SaveAll();
    RunOrSayNotReady(onPayApproval);
  });
}

void TTeacherForm::Open() {
  HideSearch();
  // An empty list starts the term's settings over; settings the user changed are
  // reset only when confirmed.
  state_.Open(!EmptyListResetLosesSettings(io_) || AskWarningCancelFirst(kResetOptionsQuestion));
  Redraw();
  name_->setFocus();
}

int TTeacherForm::exec() {
  // Open runs before every exec, so the list, search box and focus start fresh each time the
  // dialog is shown.
  Open();
  return QDialog::exec();
}

void TTeacherForm::done(int r) {
  HideSearch();
  // The main window reloads the term when it becomes active again: what is not
  // saved now would be lost.
  if (!SaveAllBeforeClose(io_)) return;
  QDialog::done(r);
}

void TTeacherForm::Redraw() {
  // Refreshing the grid moves its current row, which reports back to the state.
  const int row = state_.SelectedRow();
  grid_->Refresh();
  if (row > 0) grid_->SetCurrentGridRow(row);
  // The selection is set again explicitly because a row of 0 makes no grid row current, and the
  // refresh may have changed the state's selection through currentChanged.
  state_.SelectRow(row);
  EnableButtons();
}

void TTeacherForm::EnableButtons() {
  // The state decides all five enable flags from its selection and the typed name; the form only
  // applies them.
  const TeacherButtons b = state_.Buttons(S(name_->text()));
  save_->setEnabled(b.save);
  edit_->setEnabled(b.edit);
  delete_->setEnabled(b.remove);
  up_->setEnabled(b.up);
  down_->setEnabled(b.down);
}

void TTeacherForm::SaveClick() {
  // The enabled check is repeated here because F4 calls SaveClick directly, bypassing the button.
  if (!save_->isEnabled()) return;
  switch (state_.Save(S(name_->text()), S(branch_->text()))) {
    // A refused save keeps the typed name and branch, so the user can correct them.
    case TeacherListState::SaveResult::Refused: return;
    case TeacherListState::SaveResult::ListFull: ShowWarning(kTeacherListFullText); return;
    case TeacherListState::SaveResult::Added: break;
  }
  // The fields are cleared only after a successful add, ready for the next teacher.
  name_->clear();
  branch_->clear();
  Redraw();
  name_->setFocus();
}

void TTeacherForm::EditClick() {
  if (!edit_->isEnabled()) return;
  TeacherType* t = io_.Teachers.Find(state_.TeacherNo());
  // If the selected number no longer finds a teacher, nothing opens.
  if (!t) return;
  editForm_->Run(*t);
  Redraw();
}

void TTeacherForm::DeleteClick() {
  // F7 reaches this directly, so both the button state and a selection of 0 are checked.
  if (!delete_->isEnabled() || state_.TeacherNo() == 0) return;
  if (!AskWarning(kDeleteRecordText)) return;
  state_.DeleteSelected();
  Redraw();
  // When the list is emptied, focus returns to the name field to add a teacher; otherwise it goes
  // to the grid.
  if (state_.Count() == 0)
    name_->setFocus();
  else
    grid_->setFocus();
}

void TTeacherForm::UpClick() {
  // The grid is redrawn only when the state reports that the move happened.
  if (up_->isEnabled() && state_.MoveUp()) Redraw();
}

void TTeacherForm::DownClick() {
  if (down_->isEnabled() && state_.MoveDown()) Redraw();
}

void TTeacherForm::SortClick() {
  state_.SortAZ();
  Redraw();
}

void TTeacherForm::TakeIdsClick() {
  state_.TakeIds();
  Redraw();
}

void TTeacherForm::ShowMatchKey() {
  const TeacherType* t = io_.Teachers.Find(state_.TeacherNo());
  if (t) ShowWarning(TeacherMatchKey(t->Name.Get()));
}

void TTeacherForm::ShowSearch(const QString& first) {
  search_->setText(first);
  search_->show();
  search_->raise();
  search_->setFocus();
  // Moves the cursor to the end without selecting, so the next key appends to the first letter
  // instead of replacing it.
  search_->end(false);
}

void TTeacherForm::HideSearch() {
  // Returns early when the box is hidden, so calls from Open and done() do not pull focus to the
  // grid.
  if (!search_->isVisible()) return;
  search_->hide();
  search_->clear();
  grid_->setFocus();
}

bool TTeacherForm::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == grid_ && ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // Enter in the grid edits the selected teacher instead of reaching the dialog.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      EditClick();
      return true;
    }
    const QString text = k->text();
    // Only printable characters count: codes below 0x20 and DEL (0x7F) are excluded, as are Ctrl
    // and Alt shortcuts. So typing "a" opens the box holding "A".
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // A printable key in the grid while the box is visible closes the box; otherwise it opens
      // the box seeded with that key in Turkish upper case.
      if (search_->isVisible())
        HideSearch();
      else
        ShowSearch(Q(TurkishUpper(S(text))));
      return true;
    }
  }
  if (obj == search_) {
    if (ev->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(ev);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
        HideSearch();
        return true;
      }
    } else if (ev->type() == QEvent::FocusOut && search_->isVisible()) {
      search_->hide();
      search_->clear();
    }
  }
  // Events not consumed above go on to normal handling, so ordinary typing still edits the search
  // box.
  return QDialog::eventFilter(obj, ev);
}

void TTeacherForm::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F4: SaveClick(); return;
    case Qt::Key_F7: DeleteClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // no default button: Enter in a field does nothing
    default: QDialog::keyPressEvent(e);
  }
}

// The grids read this form's members: cut them loose before the members go.
TTeacherForm::~TTeacherForm() { ReleaseGrids(this); }

}  // namespace dersova
