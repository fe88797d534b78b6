/*
 * Builds the teachers' weekly pay settings dialog and the dialog where a teacher's calculated
 * hours are received. THesapForm shows the teacher list in a ViewGrid over a TViewObj; moving the
 * current row calls Fill, which copies the selected teacher's values for session_.week into the
 * side panel. Edits in the panel write back through session_ at once. Typing on the grid opens a
 * search box that selects a teacher by name prefix. Closing may copy the week onward and then
 * saves the term, staying open if the save fails. THesapAlanForm shows the teacher's receivers on
 * the left and the available options on the right, and rebuilds both views after each change.
 */
#include "engine/forms/HesapForms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/Engine.h"
#include "engine/forms/PlDefForms.h"
#include "store/Text.h"
#include "widgets/DialogParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// Week values are one byte: a key that would pass 255 is refused as it is typed.
class ByteValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Runs on every keystroke, so a key that would make the text invalid is not taken.
  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Acceptable;
    bool ok = false;
    const int v = input.toInt(&ok);
    // The signs are checked separately because toInt accepts "+5" and "-0". An empty text stays
    // acceptable so the field can be cleared. For example, "25" is accepted and typing a further
    // "6" is refused, since 256 is above 255.
    return ok && v >= 0 && v <= 255 && !input.startsWith('-') && !input.startsWith('+') ? Acceptable : Invalid;
  }
};

QLineEdit* NumberField(QWidget* parent, const QString& name) {
  auto* e = SizedField(parent, name, 3, 50);
  InstallDigitsOnly(e);
  e->setValidator(new ByteValidator(e));
  return e;
}

// The teacher's name, or the week, over the form.
QLabel* BoldLabel(QWidget* parent, const QString& name) {
  auto* l = Named<QLabel>(parent, name);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  return l;
}

}  // namespace

// ---- HESAP ALANLARI ------------------------------------------------------------

THesapAlanForm::THesapAlanForm(QWidget* parent) : QDialog(parent) {
  setObjectName("THesapAlanForm");
  setWindowTitle("HESAP ALANLARI");
  setFixedSize(760, 330);
  lbName = BoldLabel(this, "lbName");
  Defs = Named<ViewGrid>(this, "Defs");
  Options = Named<ViewGrid>(this, "Options");
  auto* close = NamedButton(this, "Kapat", "btnClose");
  auto* l = Captioned(this, "Hesaplanan alanlar (varsayılana dönmek için çift tıklayınız)", Defs);
  auto* r = Captioned(this, "Aktarılacak alan (seçmek için çift tıklayınız)", Options);
  auto* grids = new QHBoxLayout;
  grids->addLayout(l, 3);
  grids->addLayout(r, 2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lbName);
  v->addLayout(grids, 1);
  v->addLayout(Row({kStretch, close}));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Model rows start at 0, while the views' Rows and RowCount are 1-based, hence the + 1.
  connect(Options, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { ChooseReceiver(i.row() + 1); });
  connect(Defs, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { ResetRow(i.row() + 1); });
}

void THesapAlanForm::Rebuild() {
  const TeacherType* t = io_->Teachers.Find(t_);
  if (!t) return;
  // The current rows are kept across the rebuild, at least 1. The right row is then clamped to the
  // new RowCount, falling to 1 when that view is empty.
  const int leftRow = std::max(1, Defs->CurrentGridRow());
  const int rightRow = std::max(1, Options->CurrentGridRow());
  left_ = ReceiverView(*t);
  right_ = ReceiverOptionsView(io_->Options);
  // The grids hold pointers to left_ and right_, which is why both destructors release the grids
  // first.
  Defs->SetView(&left_, io_, 3);
  Options->SetView(&right_, io_, 2);
  SetColumnWidths(Defs, {32, 190, 190});
  SetColumnWidths(Options, {32, 190});
  Defs->SetCurrentGridRow(leftRow);
  Options->SetCurrentGridRow(std::min(rightRow, std::max(1, right_.RowCount)));
}

void THesapAlanForm::ChooseReceiver(int rightRow) {
  TeacherType* t = io_ ? io_->Teachers.Find(t_) : nullptr;
  const int leftRow = Defs->CurrentGridRow();
  // Both rows must lie within 1..RowCount of their views. A double-click with no valid left row
  // does nothing.
  if (!t || rightRow < 1 || rightRow > right_.RowCount || leftRow < 1 || leftRow > left_.RowCount) return;
  // After the change both views are rebuilt, so the left grid shows the new receiver at once.
  SetReceiver(*t, io_->Options, left_.Rows[leftRow], right_.Rows[rightRow]);
  Rebuild();
}

void THesapAlanForm::ResetRow(int leftRow) {
  TeacherType* t = io_ ? io_->Teachers.Find(t_) : nullptr;
  if (!t || leftRow < 1 || leftRow > left_.RowCount) return;
  ResetReceiver(*t, left_.Rows[leftRow]);
  Rebuild();
}

// io_ is cleared after exec, so that handlers running after the dialog closed find no data and do
// nothing.
void THesapAlanForm::Run(TIOObj& io, int teacherNo) {
  io_ = &io;
  t_ = teacherNo;
  const TeacherType* t = io.Teachers.Find(teacherNo);
  if (!t) return;
  lbName->setText(Q(t->Name.Get()));
  Rebuild();
  // Rebuild keeps the previous row, so the first row is set afterwards and each opening starts at
  // the top.
  Defs->SetCurrentGridRow(1);
  exec();
  io_ = nullptr;
}

// ---- HESAP AYARLARI ------------------------------------------------------------

THesapForm::THesapForm(QWidget* parent) : QDialog(parent) {
  setObjectName("THesapForm");
  setWindowTitle("HESAP AYARLARI");
  setFixedSize(960, 620);
  Grid = Named<ViewGrid>(this, "Grid");
  // The filter turns printable keys typed on the grid into a search.
  Grid->installEventFilter(this);
  edSearch = Named<QLineEdit>(this, "edSearch");
  // The search box stays hidden until a printable key opens it.
  edSearch->hide();

  lbWeek = BoldLabel(this, "lbWeek");
  edSalary = NumberField(this, "edSalary");
  edPlanning = NumberField(this, "edPlanning");
  edMaxPaid = NumberField(this, "edMaxPaid");
  cbClub = Named<QCheckBox>(this, "cbClub", "Sosyal Kulüp");
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Maaş Karşılığı", this), 0, 0);
  fields->addWidget(edSalary, 0, 1);
  fields->addWidget(new QLabel("Hazırlık Planlama", this), 1, 0);
  fields->addWidget(edPlanning, 1, 1);
  fields->addWidget(new QLabel("En Fazla Ücret", this), 2, 0);
  fields->addWidget(edMaxPaid, 2, 1);
  fields->addWidget(cbClub, 3, 0, 1, 2);

  auto* statusBox = new QGroupBox("Durumu", this);
  auto* statusLayout = new QVBoxLayout(statusBox);
  statusGroup_ = new QButtonGroup(this);
  const char* statuses[] = {"Kadrolu", "Ücretli", "Görevli", "Sözleşmeli"};
  for (int i = 0; i < 4; ++i) {
    rbStatus[i] = new QRadioButton(statuses[i], statusBox);
    rbStatus[i]->setObjectName(QString("rbStatus%1").arg(i + 1));
    // Button ids 1..4 are the status values: Fill compares them with personel, and idClicked
    // passes them to SetStatus.
    statusGroup_->addButton(rbStatus[i], i + 1);
    statusLayout->addWidget(rbStatus[i]);
  }

  btnClubAll = NamedButton(this, "Herkese Sosyal Kulüp Ver", "btnClubAll");
  btnClubNone = NamedButton(this, "Sosyal Kulüpleri Kaldır", "btnClubNone");
  btnApplyWeek = NamedButton(this, "Bu hafta ve sonraki haftalara uygula", "btnApplyWeek");
  btnApplyMonth = NamedButton(this, "Bu ay ve sonraki haftalara uygula", "btnApplyMonth");
  btnCodes = NamedButton(this, "Yüksek Lisans - Doktora", "btnCodes");
  btnReceivers = NamedButton(this, "Hesaplanan Alanlar", "btnReceivers");
  btnClose = NamedButton(this, "Kapat", "btnClose");

  auto* panel = new QVBoxLayout;
  panel->addWidget(lbWeek);
  panel->addLayout(fields);
  panel->addWidget(statusBox);
  for (auto* b : {btnClubAll, btnClubNone, btnApplyWeek, btnApplyMonth, btnCodes, btnReceivers}) {
    b->setMinimumWidth(250);
    panel->addWidget(b);
  }
  panel->addStretch();
  panel->addWidget(btnClose);
  auto* h = new QHBoxLayout(this);
  h->addWidget(Grid, 1);
  h->addLayout(panel);

  Menu = Named<QMenu>(this, "Menu");
  // The menu entries click the buttons, so they run the same handlers.
  Menu->addAction("HERKESE SOSYAL KULÜP VER", this, [this] { btnClubAll->click(); });
  Menu->addAction("SOSYAL KULÜPLERİ SİL", this, [this] { btnClubNone->click(); });
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { Menu->popup(Grid->viewport()->mapToGlobal(p)); });
  AlanForm = new THesapAlanForm(this);

  connect(edSalary, &QLineEdit::textEdited, this, [this] { Edited(edSalary, WeekField::SalaryHours); });
  connect(edPlanning, &QLineEdit::textEdited, this, [this] { Edited(edPlanning, WeekField::PlanningDivisor); });
  connect(edMaxPaid, &QLineEdit::textEdited, this, [this] { Edited(edMaxPaid, WeekField::MaxPaid); });
  connect(cbClub, &QCheckBox::clicked, this, [this](bool on) {
    // The box writes the week's social club value as soon as it is clicked, then repaints the grid
    // to show it.
    if (TeacherType* t = io_ ? io_->Teachers.Find(SelectedTeacher()) : nullptr) session_.SetWeekValue(*t, WeekField::SocialClub, on);
    Grid->viewport()->update();
  });
  connect(statusGroup_, &QButtonGroup::idClicked, this, [this](int status) {
    if (TeacherType* t = io_ ? io_->Teachers.Find(SelectedTeacher()) : nullptr) SetStatus(*t, status);
    Grid->viewport()->update();
  });
  connect(btnClubAll, &QPushButton::clicked, this, [this] {
    if (!io_) return;
    GiveClubToAll(io_->Teachers, session_.week);
    Fill();
  });
  connect(btnClubNone, &QPushButton::clicked, this, [this] {
    if (!io_) return;
    RemoveClubFromAll(io_->Teachers, session_.week);
    Fill();
  });
  connect(btnApplyWeek, &QPushButton::clicked, this, [this] { ApplyFrom(session_.week + 1); });
  // Applies from the week holding monthFirstDay. For example, day 15 gives (15 - 1) / 7 + 1 = 3,
  // so weeks from 3 on. A monthFirstDay of 0 applies from week 1.
  connect(btnApplyMonth, &QPushButton::clicked, this, [this] { ApplyFrom(monthFirstDay_ > 0 ? (monthFirstDay_ - 1) / 7 + 1 : 1); });
  connect(btnCodes, &QPushButton::clicked, this, [this] {
    // TeacherCodes is an optional hook; it is called only when it is set and a teacher is
    // selected.
    if (PayLinks().TeacherCodes && SelectedTeacher()) PayLinks().TeacherCodes(this, SelectedTeacher());
    Grid->viewport()->update();
  });
  connect(btnReceivers, &QPushButton::clicked, this, [this] {
    if (io_ && SelectedTeacher()) AlanForm->Run(*io_, SelectedTeacher());
  });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(edSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The search text is upper-cased with the Turkish rules. Because setText moves the cursor to
    // the end, the cursor position is put back.
    const QString up = Q(TurkishUpper(S(text)));
    if (up != text) {
      const int pos = edSearch->cursorPosition();
      edSearch->setText(up);
      edSearch->setCursorPosition(pos);
    }
    // When no name starts with the text, the current selection stays.
    if (io_)
      if (const int no = FindTeacherByPrefix(io_->Teachers, S(up))) SelectTeacher(no);
  });
  connect(edSearch, &QLineEdit::returnPressed, this, [this] { CloseSearch(); });
  connect(edSearch, &QLineEdit::editingFinished, this, [this] { CloseSearch(); });
}

int THesapForm::SelectedTeacher() const {
  return NumberAtRow(view_, Grid->CurrentGridRow());
}

void THesapForm::SelectTeacher(int no) {
  // A teacher number not in the view leaves the row where it is; Fill runs in either case.
  if (const int r = RowOfNumber(view_, no)) Grid->SetCurrentGridRow(r);
  Fill();
}

void THesapForm::Fill() {
  filling_ = true;
  const TeacherType* t = io_ ? io_->Teachers.Find(SelectedTeacher()) : nullptr;
  // With no teacher selected the panel is disabled, and its old values stay shown.
  for (QWidget* w : std::initializer_list<QWidget*>{edSalary, edPlanning, edMaxPaid, cbClub, rbStatus[0], rbStatus[1],
                                                    rbStatus[2], rbStatus[3]})
    w->setEnabled(t != nullptr);
  if (t) {
    const int w = session_.week;
    edSalary->setText(Q(FieldText(WeekValue(*t, w, WeekField::SalaryHours))));
    edPlanning->setText(Q(FieldText(WeekValue(*t, w, WeekField::PlanningDivisor))));
    edMaxPaid->setText(Q(FieldText(WeekValue(*t, w, WeekField::MaxPaid))));
    cbClub->setChecked(WeekValue(*t, w, WeekField::SocialClub) != 0);
    // Exclusivity is switched off so that all four buttons can be unchecked when personel lies
    // outside 1..4; an exclusive group cannot uncheck its checked button.
    statusGroup_->setExclusive(false);
    for (int i = 0; i < 4; ++i) rbStatus[i]->setChecked(t->personel == i + 1);
    statusGroup_->setExclusive(true);
  }
  filling_ = false;
  Grid->viewport()->update();
}

void THesapForm::Edited(QLineEdit* edit, WeekField field) {
  if (filling_ || !io_) return;
  if (TeacherType* t = io_->Teachers.Find(SelectedTeacher()))
    session_.SetWeekValue(*t, field, static_cast<int>(TextToNumber(S(edit->text()))));
  Grid->viewport()->update();
}

void THesapForm::ApplyFrom(int from) {
  if (!io_) return;
  // Copies the current week's values to the weeks from `from` on, then refreshes the panel.
  session_.ApplyToFollowingWeeks(io_->Teachers, from);
  Fill();
}

bool THesapForm::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == Grid && ev->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(ev);
    const QString text = key->text();
    // Return, Enter and non-printable keys still reach the grid. A printable key becomes the first
    // character of the search and is consumed.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && !text.isEmpty() && text.at(0).isPrint()) {
      OpenSearch(text);
      return true;
    }
  }
  return QDialog::eventFilter(obj, ev);
}

void THesapForm::OpenSearch(const QString& first) { ShowSearchBox(edSearch, Grid, first); }

void THesapForm::CloseSearch() {
  if (!edSearch->isVisible()) return;
  edSearch->hide();
  Grid->setFocus();
}

int THesapForm::Run(TIOObj& io, int teacherNo, int week, int monthFirstDay, int mode) {
  io_ = &io;
  // Each opening starts a fresh session. A week outside 1..kTermWeeks falls back to 1.
  session_ = TeacherSettingsSession{};
  session_.mode = mode;
  session_.week = week >= 1 && week <= kTermWeeks ? week : 1;
  monthFirstDay_ = monthFirstDay;
  io.CurrentWeek = session_.week;  // the grid's week columns show this week
  lbWeek->setText(QString("%1. Hafta").arg(session_.week));
  // The apply and receiver buttons are shown only when the form is opened from the workspace (mode
  // 2).
  const bool fromWorkspace = mode != 1;
  btnApplyWeek->setVisible(fromWorkspace);
  btnApplyMonth->setVisible(fromWorkspace);
  btnReceivers->setVisible(fromWorkspace);
  view_ = TeacherSettingsView(io.Teachers);
  Grid->SetView(&view_, io_, kTeacherSettingsColumns);
  SetColumnWidths(Grid, {34, 190, 200, 80, 34, 34, 50});
  connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Fill(); });
  // Row 1 is set first, so a teacher number missing from the view leaves the first teacher
  // selected.
  Grid->SetCurrentGridRow(1);
  SelectTeacher(teacherNo);
  Grid->setFocus();
  const int rc = exec();
  io_ = nullptr;
  return rc;
}

void THesapForm::reject() {
  if (edSearch->isVisible()) {  // Esc in the search box only closes the box
    CloseSearch();
    return;
  }
  if (io_) {
    // In mode 1, closing copies the week's values to the following weeks before saving. A failed
    // save keeps the dialog open.
    if (session_.mode == 1) session_.ApplyToFollowingWeeks(io_->Teachers, session_.week + 1);
    if (!SaveAllBeforeClose(*io_)) return;
  }
  QDialog::reject();
}

void RunTeacherPaySettings(QWidget* parent, Engine& engine, int teacherNo, int week, int mode) {
  static QPointer<THesapForm> form;  // made once, reused for every opening
  if (!form) form = new THesapForm(parent);
  // monthFirstDay is passed as 0, which would make the month button apply from week 1; in mode 1
  // that button is hidden.
  form->Run(engine.io, teacherNo, week, 0, mode);
}

// The grids read these forms' members: cut them loose before the members go.
THesapAlanForm::~THesapAlanForm() { ReleaseGrids(this); }

THesapForm::~THesapForm() { ReleaseGrids(this); }

}  // namespace dersova
