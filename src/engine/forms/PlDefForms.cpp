/*
 * Three modal dialogs for the pay definitions: a list of all definitions, an editor for one
 * definition, and an editor for which definitions a total contains. The list dialog creates one
 * instance of each child dialog when it is built. It calls their Run with the selected definition
 * number and then refreshes its own buttons and grid. The child dialogs write straight into the
 * OptionRecord they receive and hold its pointer only while Run is active. Closing the list goes
 * through SaveAllBeforeClose, and if that fails the list stays open.
 */
#include "engine/forms/PlDefForms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/DialogParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"

namespace dersova {

// A function-local static gives one shared set of links, created on first use. The areas that own
// the other dialogs assign their callbacks into it.
PayFormLinks& PayLinks() {
  static PayFormLinks links;
  return links;
}

// ---- ÜCRET ÖZELLİKLERİ ---------------------------------------------------------

TPlDefEditForm::TPlDefEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TPlDefEditForm");
  setWindowTitle("ÜCRET ÖZELLİKLERİ");
  setFixedSize(660, 330);
  cbKind = Named<QComboBox>(this, "cbKind");
  // The item order must match DefKind: the OK handler casts currentIndex to DefKind, and Run sets
  // the index from ShownKind.
  for (const auto& k : KindNames()) cbKind->addItem(Q(k));
  edName1 = SizedField(this, "edName1", 30, 220);
  edName2 = SizedField(this, "edName2", 12, 120);
  edName3 = SizedField(this, "edName3", 6, 70);
  edKbs = SizedField(this, "edKbs", 3, 50);
  InstallDigitsOnly(edKbs);
  edMatrah = SizedField(this, "edMatrah", 3, 50);
  InstallDigitsOnly(edMatrah);
  cbSumDay = Named<QComboBox>(this, "cbSumDay");
  for (const auto& d : SumDayNames()) cbSumDay->addItem(Q(d));
  Memo = Named<QPlainTextEdit>(this, "Memo");
  Memo->setReadOnly(true);
  Memo->setFocusPolicy(Qt::NoFocus);
  QStringList lines;
  for (const auto& l : DefinitionCodeMemo()) lines << Q(l);
  Memo->setPlainText(lines.join('\n'));
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setFixedWidth(310);
  auto* buttons = MakeOkCancelRow(this, btnOk, btnCancel);

  auto* form = new QFormLayout;
  form->addRow("Türü", cbKind);
  form->addRow("Ad-1", edName1);
  form->addRow("Ad-2", edName2);
  form->addRow("Ad-3", edName3);
  form->addRow("KBS Kodu", edKbs);
  form->addRow("Matrah", edMatrah);
  form->addRow(new QLabel("Aşağıdaki güne topla", this));
  form->addRow(cbSumDay);
  auto* body = new QHBoxLayout;
  body->addLayout(form, 1);
  body->addWidget(Memo);
  auto* v = new QVBoxLayout(this);
  v->addLayout(body, 1);
  v->addLayout(buttons);

  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The dialog closes only when AcceptOrWarn's handling closes it; OK never calls accept here.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // o_ is set only while Run is active, so a click outside Run stores nothing.
    if (!o_) return;
    DefinitionInput in;
    in.kind = static_cast<DefKind>(cbKind->currentIndex());
    in.longName = S(edName1->text());
    in.shortName = S(edName2->text());
    in.abbrev = S(edName3->text());
    in.kbsCode = S(edKbs->text());
    in.matrah = S(edMatrah->text());
    // The weekday is stored as the combo position, 0..5, the same range Run accepts when it loads
    // SumDay.
    in.weekday = cbSumDay->currentIndex();
    if (!AcceptOrWarn(this, SetDefinition(*o_, f_, in))) {
      edMatrah->setFocus();  // nothing was stored; the entry can be corrected
      edMatrah->selectAll();
    }
  });
}

// Loads definition f into the fields and runs modally. Clearing o_ afterwards keeps a later OK
// from writing into a record that may no longer be valid.
bool TPlDefEditForm::Run(OptionRecord& o, int f) {
  o_ = &o;
  f_ = f;
  const PayDefEntry& e = o.PayDef(f);
  cbKind->setCurrentIndex(static_cast<int>(ShownKind(e)));
  // The kind can only be changed for definitions where KindChangeable allows it; otherwise the
  // combo only shows the kind.
  cbKind->setEnabled(KindChangeable(f));
  edName1->setText(Q(e.LongName.Get()));
  edName2->setText(Q(e.ShortName.Get()));
  edName3->setText(Q(e.Abbrev.Get()));
  edKbs->setText(Q(e.KbsCode.Get()));
  edMatrah->setText(QString::number(e.Matrah));
  // A stored SumDay above 5, say 9, is shown as position 0 rather than leaving the combo without a
  // valid choice.
  cbSumDay->setCurrentIndex(e.SumDay <= 5 ? e.SumDay : 0);
  edName1->setFocus();
  const bool stored = exec() == QDialog::Accepted;
  o_ = nullptr;
  return stored;
}

// ---- TOPLAM FORMULÜ ------------------------------------------------------------

TSumForm::TSumForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TSumForm");
  setWindowTitle("TOPLAM FORMULÜ");
  setFixedSize(640, 480);
  Candidates = Named<ViewGrid>(this, "Candidates");
  Members = Named<ViewGrid>(this, "Members");
  auto* close = NamedButton(this, "Kapat", "btnClose");
  auto* lists = new QHBoxLayout;
  lists->addLayout(Captioned(this, "Tanımlar (eklemek için çift tıklayınız)", Candidates));
  lists->addLayout(Captioned(this, "Toplama girenler (çıkarmak için çift tıklayınız)", Members));
  auto* v = new QVBoxLayout(this);
  v->addLayout(lists, 1);
  v->addLayout(Row({kStretch, close}));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Model rows are 0-based, while the view's Rows array is 1-based with row 0 as the header, hence
  // the +1. The same holds for Members below.
  connect(Candidates, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { AddRow(i.row() + 1); });
  connect(Members, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { RemoveRow(i.row() + 1); });
}

// Both views are rebuilt from Options after every change, because AddMember and RemoveMember move
// definitions between the two lists. Each grid shows 2 columns.
void TSumForm::Rebuild() {
  left_ = DefinitionsView(TotalCandidates(io_->Options));
  right_ = DefinitionsView(TotalMembers(io_->Options, total_));
  Candidates->SetView(&left_, io_, 2);
  Members->SetView(&right_, io_, 2);
  SetColumnWidths(Candidates, {35, 250});
  SetColumnWidths(Members, {35, 250});
}

void TSumForm::AddRow(int row) {
  // io_ is null until Run, and rows outside 1..RowCount are ignored.
  if (!io_ || row < 1 || row > left_.RowCount) return;
  AddMember(io_->Options, total_, left_.Rows[row]);
  Rebuild();
  // After the rebuild, the same row number is selected again in the left list.
  Candidates->SetCurrentGridRow(row);
}

void TSumForm::RemoveRow(int row) {
  if (!io_ || row < 1 || row > right_.RowCount) return;
  RemoveMember(io_->Options, total_, right_.Rows[row]);
  Rebuild();
  // Removing the last row leaves the selection past the end, so it is clamped. Example: with 3
  // members, removing row 3 leaves 2, and row 2 is selected. An emptied list gets row 0.
  Members->SetCurrentGridRow(std::min(row, right_.RowCount));
}

void TSumForm::Run(TIOObj& io, int total) {
  io_ = &io;
  total_ = total;
  // The title is extended with the long name of the total being edited.
  setWindowTitle("TOPLAM FORMULÜ - " + Q(io.Options.PayDef(total).LongName.Get()));
  Rebuild();
  exec();
}

// ---- PUANTAJ GÖRÜNÜMÜ ----------------------------------------------------------

TPlDefListForm::TPlDefListForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io), view_(PayDefListView()) {
  setObjectName("TPlDefListForm");
  setWindowTitle("PUANTAJ GÖRÜNÜMÜ");
  setFixedSize(1050, 680);
  Grid = Named<ViewGrid>(this, "Grid");
  // view_ is built once in the initializer, and the grid reads it through a pointer. The
  // destructor releases the grids before view_ is destroyed.
  Grid->SetView(&view_, &io_, kPayDefListColumns);
  SetColumnWidths(Grid, {32, 230, 110, 62, 42, 220, 50, 55, 60});
  btnProperties = NamedButton(this, "Özellikler", "btnProperties");
  btnTotal = NamedButton(this, "Toplam Formülü", "btnTotal");
  btnCodes = NamedButton(this, "Kod Açıklamaları", "btnCodes");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  auto* buttons = new QVBoxLayout;
  for (auto* b : {btnProperties, btnTotal, btnCodes}) {
    b->setFixedWidth(120);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  btnClose->setFixedWidth(120);
  buttons->addWidget(btnClose);
  auto* hint = new QLabel("\"Satır\", \"Toplam\" ve \"Program\" sütunlarında çift tıklayarak seçimi değiştiriniz.", this);
  auto* left = new QVBoxLayout;
  left->addWidget(Grid, 1);
  left->addWidget(hint);
  auto* h = new QHBoxLayout(this);
  h->addLayout(left, 1);
  h->addLayout(buttons);

  Menu = Named<QMenu>(this, "Menu");
  Menu->addAction("VARSAYILAN", this, [this] { ResetSelected(); });
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu opens at the click point, mapped from viewport coordinates to screen coordinates.
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Menu->popup(Grid->viewport()->mapToGlobal(p)); });

  EditForm = new TPlDefEditForm(this);
  SumForm = new TSumForm(this);
  connect(Grid, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { CellDoubleClicked(i.row() + 1, i.column()); });
  // Moving the current row re-evaluates which buttons are enabled.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Refresh(); });
  connect(btnProperties, &QPushButton::clicked, this, [this] { Properties(); });
  connect(btnTotal, &QPushButton::clicked, this, [this] { TotalFormula(); });
  connect(btnCodes, &QPushButton::clicked, this, [this] {
    // The callback is optional; while no area has set it, the button does nothing.
    if (PayLinks().CodeDescriptions) PayLinks().CodeDescriptions(this);
  });
  // This calls the overridden reject, so the close button and Escape both pass through the save
  // step.
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
}

int TPlDefListForm::SelectedDef() const {
  // Returns the definition number at the current grid row. Properties, ResetSelected and Refresh
  // treat 0 as no selection.
  return NumberAtRow(view_, Grid->CurrentGridRow());
}

void TPlDefListForm::SelectDef(int f) {
  // RowOfNumber gives 0 for a number not in the view, and then the current row is left unchanged.
  if (const int r = RowOfNumber(view_, f)) Grid->SetCurrentGridRow(r);
  Refresh();
}

void TPlDefListForm::Refresh() {
  btnTotal->setEnabled(TotalFormulaEnabled(io_.Options, SelectedDef()));
  btnProperties->setEnabled(SelectedDef() != 0);
  Grid->viewport()->update();
}

void TPlDefListForm::CellDoubleClicked(int row, int col) {
  const auto sw = SwitchOfColumn(col);
  // Only columns that SwitchOfColumn maps to a switch react to a double-click; other columns and
  // out-of-range rows are ignored.
  if (!sw || row < 1 || row > view_.RowCount) return;
  ToggleListSwitch(io_.Options, view_.Rows[row], *sw);
  Refresh();
}

void TPlDefListForm::Properties() {
  // Refresh runs whether or not the editor stored anything, so the grid is repainted either way.
  if (const int f = SelectedDef()) EditForm->Run(io_.Options, f);
  Refresh();
}

void TPlDefListForm::TotalFormula() {
  const int f = SelectedDef();
  // The check is repeated here because this public method can be called without the button.
  if (!TotalFormulaEnabled(io_.Options, f)) return;
  SumForm->Run(io_, f);
  Refresh();
}

void TPlDefListForm::ResetSelected() {
  if (const int f = SelectedDef()) ResetDefinition(io_.Options, f);
  Refresh();
}

int TPlDefListForm::Open() {
  Grid->Refresh();
  // Row 0 is the header, so a grid with no current row starts on the first definition.
  if (Grid->CurrentGridRow() == 0) Grid->SetCurrentGridRow(1);
  Refresh();
  Grid->setFocus();
  return exec();
}

void TPlDefListForm::reject() {
  // When saving fails, the dialog stays open.
  if (!SaveAllBeforeClose(io_)) return;
  QDialog::reject();
}

// The grids read these forms' members: cut them loose before the members go.
TSumForm::~TSumForm() { ReleaseGrids(this); }

// Like TSumForm, the grid is released before view_ goes.
TPlDefListForm::~TPlDefListForm() { ReleaseGrids(this); }

}  // namespace dersova
