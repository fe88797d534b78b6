/*
 * The dialogs the timesheet window opens for a teacher, day or week: giving extra hours, copying
 * and clearing a week, locking days, switching a week between manual and automatic, and giving a
 * holiday. Each form is built once and reused. Its Run method stores the engine and the teacher,
 * day or week, resets the widgets and runs exec modally. It then calls a core function such as
 * GiveToDay, CopyWeek, LockDays or GiveHoliday, which makes the actual change. Per-definition
 * switches are written into the engine's options, so a choice carries over to the next opening;
 * TEkDersForm and TTatilVerForm clear their engine pointer again when Run ends.
 */
#include "workspace/forms/WeekDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <QVBoxLayout>

#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/Text.h"
#include "widgets/DialogParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

QTableWidget* MakeList(QWidget* parent, const QStringList& headers, const std::vector<int>& widths) {
  auto* t = MakeSelectList(parent, "List", headers, widths);
  t->setTabKeyNavigation(false);  // Tab goes on to the count and the buttons
  return t;
}

// The day is counted from the term's base date; it becomes a calendar date and then Qt text.
QString DateOf(const Engine& e, int day) { return Q(DayToDate(TermDayToDate(e.io.TermBaseDate, day))); }

// The definition's long name from the options; the lists show it next to its number.
std::string Name(const Engine& e, int f) { return e.Opt().PayDef(f).LongName.Get(); }

// The definitions of "HAFTA KOPYALA" and "HAFTA TEMİZLE" with their remembered
// switch ("Kopyala", "Sil") as the third column.
void FillSwitchList(QTableWidget* list, const Engine& e, const std::vector<int>& defs, Byte PayDefEntry::*sw) {
  // The pointer-to-member sw picks which Byte of PayDefEntry fills the third column, so one
  // function serves both the copy and the clear dialog.
  list->setRowCount(static_cast<int>(defs.size()));
  for (int i = 0; i < static_cast<int>(defs.size()); ++i)
    SetListRow(list, i, {std::to_string(defs[i]), Name(e, defs[i]), MarkText(e.Opt().PayDef(defs[i]).*sw)});
}

// A double-click flips the row's switch in the options, where it is kept for next time.
void ToggleSwitchRow(QTableWidget* list, Engine* e, const std::vector<int>& defs, int row, Byte PayDefEntry::*sw) {
  // Does nothing when no engine is set yet or the row lies outside defs_, for example a
  // double-click on an empty list.
  if (!e || row < 0 || row >= static_cast<int>(defs.size())) return;
  Byte& b = e->io.Options.PayDef(defs[row]).*sw;
  // Any nonzero value becomes 0, and 0 becomes 1.
  b = b ? 0 : 1;
  // Only the switch cell is replaced; the number and name cells stay as they are.
  list->setItem(row, 2, new QTableWidgetItem(Q(MarkText(b))));
}

// "KİLİTLE" and "MANUEL / OTOMATİK DÜZENLE" alike: whom the change is for, KİLİTLE's own
// switch (when lock is given) and "Tamam"/"İptal", which close the dialog.
void BuildWhomDialog(QDialog* d, QRadioButton*& selected, QRadioButton*& all, QPushButton*& ok,
                     QCheckBox** lock = nullptr) {
  // Both radio buttons share the parent d, so Qt's auto-exclusivity lets only one of them be
  // checked.
  selected = Named<QRadioButton>(d, "rbSelected", "Seçili Öğretmen");
  all = Named<QRadioButton>(d, "rbAll", "Tüm Öğretmenler");
  // Only KİLİTLE passes lock; TWeekModeForm gets no checkbox.
  if (lock) *lock = Named<QCheckBox>(d, "cbLock", "Kilitle");
  ok = Named<QPushButton>(d, "btnOk", "Tamam");
  auto* cancel = new QPushButton("İptal", d);
  auto* v = new QVBoxLayout(d);
  v->addWidget(selected);
  v->addWidget(all);
  if (lock) v->addWidget(*lock);
  v->addLayout(OkCancelRow(ok, cancel));
  // Tamam only closes the dialog; each Run reads the choices after exec returns.
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

}  // namespace

// ---- EK DERS VER -------------------------------------------------------------

TEkDersForm::TEkDersForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TEkDersForm");
  setWindowTitle("EK DERS VER");
  setFixedSize(430, 420);
  List = MakeList(this, {"No", "Ek Ders"}, {40});
  edCount = Named<QLineEdit>(this, "edCount");
  // Three characters and digits only, so the count is at most 999.
  edCount->setMaxLength(3);
  InstallDigitsOnly(edCount);
  edValue = Named<QLineEdit>(this, "edValue");
  // Shows a computed value only; with NoFocus, Tab skips it.
  edValue->setReadOnly(true);
  edValue->setFocusPolicy(Qt::NoFocus);
  btnDay = Named<QPushButton>(this, "btnDay", "Güne Ver");
  btnWeek = Named<QPushButton>(this, "btnWeek", "Haftaya Dağıt");
  btnCancel = Named<QPushButton>(this, "btnCancel", "İptal");
  auto* count = Row({new QLabel("Sayısı", this), edCount, edValue});
  auto* v = new QVBoxLayout(this);
  v->addWidget(List);
  v->addLayout(count);
  v->addLayout(Row({btnDay, btnWeek, kStretch, btnCancel}));
  // Both a count edit and a list move re-run Refresh, so the buttons and the value follow the
  // input.
  connect(edCount, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(List, &QTableWidget::currentCellChanged, this, [this] { Refresh(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TEkDersForm::Refresh() {
  // Giving needs a count and a selected definition; an empty count leaves both buttons disabled.
  const bool has = !edCount->text().isEmpty() && List->currentRow() >= 0;
  btnDay->setEnabled(has);
  btnWeek->setEnabled(has);
  const int row = List->currentRow();
  // e_ is null outside Run, and the signals that call Refresh also fire while Run fills the list,
  // so the value is computed only with an engine and a valid row.
  if (e_ && row >= 0 && row < static_cast<int>(defs_.size()))
    edValue->setText(Q(NumText(e_->Puan.DefDayValue(0, t_, day_, defs_[row]))));
}

bool TEkDersForm::Run(Engine& e, int t, int day, LastExtraHours& last) {
  e_ = &e;
  t_ = t;
  day_ = day;
  defs_ = ExtraHoursChoices(e.Opt());
  List->setRowCount(static_cast<int>(defs_.size()));
  int select = 0;
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
    SetListRow(List, i, {std::to_string(defs_[i]), Name(e, defs_[i])});
    // Preselects the definition used last. With defs_ {2, 5, 7} and last.f 5, row 1 is chosen; if
    // last.f is not offered, row 0 stays selected.
    if (defs_[i] == last.f) select = i;
  }
  if (!defs_.empty()) List->setCurrentCell(select, 0);
  // A count of zero or less leaves the field empty, so nothing can be given until the user types
  // one.
  edCount->setText(last.n > 0 ? QString::number(last.n) : QString());
  Refresh();
  bool given = false;
  auto give = [&](bool week) {
    const int row = List->currentRow();
    if (row < 0 || row >= static_cast<int>(defs_.size())) return;
    // last records definition, count and whether the hours went to the week, before the change is
    // made; the caller keeps it for the next opening.
    last = {defs_[row], static_cast<int>(TextToNumber(S(edCount->text()))), week};
    // "Haftaya Dağıt" spreads the count over the week of day; "Güne Ver" gives it to that day
    // alone.
    if (week)
      SpreadOverWeek(e, t, day, last.f, last.n);
    else
      GiveToDay(e, t, day, last.f, last.n);
    given = true;
    accept();
  };
  // These slots capture locals of this call by reference (given, give, e, t, day, last), so they
  // are disconnected once exec returns; left connected, they would point at dead locals and fire
  // twice on the next opening.
  auto c1 = connect(btnDay, &QPushButton::clicked, this, [&] { give(false); });
  auto c2 = connect(btnWeek, &QPushButton::clicked, this, [&] { give(true); });
  exec();
  disconnect(c1);
  disconnect(c2);
  // With e_ cleared, Refresh between openings does not touch the engine.
  e_ = nullptr;
  return given;
}

// ---- HAFTA KOPYALA -------------------------------------------------------------

THaftaKopyalaForm::THaftaKopyalaForm(QWidget* parent) : QDialog(parent) {
  setObjectName("THaftaKopyalaForm");
  setWindowTitle("HAFTA KOPYALA");
  setFixedSize(470, 430);
  lbSource = Named<QLabel>(this, "lbSource");
  lbTarget = Named<QLabel>(this, "lbTarget");
  // Enter copies; it must not move the source week.
  btnBack = NamedButton(this, "<", "btnBack");
  btnForward = NamedButton(this, ">", "btnForward");
  List = MakeList(this, {"No", "Ek Ders", "Kopyala"}, {40, 280});
  btnOk = Named<QPushButton>(this, "btnOk", "Tamam");
  btnCancel = Named<QPushButton>(this, "btnCancel", "İptal");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Bu Hafta", this), 0, 0);
  grid->addWidget(btnBack, 0, 1);
  grid->addWidget(lbSource, 0, 2);
  grid->addWidget(btnForward, 0, 3);
  grid->addWidget(new QLabel("Bu Haftaya Kopyalanacak", this), 1, 0);
  grid->addWidget(lbTarget, 1, 2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addWidget(List);
  v->addLayout(OkCancelRow(btnOk, btnCancel));
  connect(btnBack, &QPushButton::clicked, this, [this] {
    // The source moves by whole weeks, only within the CanMove limits; Rebuild runs either way, so
    // the labels and buttons stay current.
    if (CanMoveSourceBack(s_)) s_ -= 7;
    Rebuild();
  });
  connect(btnForward, &QPushButton::clicked, this, [this] {
    if (CanMoveSourceForward(s_)) s_ += 7;
    Rebuild();
  });
  // A double-click in any column flips the row's CopyWithWeek switch.
  connect(List, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { ToggleSwitchRow(List, e_, defs_, row, &PayDefEntry::CopyWithWeek); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // Copies the definitions listed by the latest Rebuild, from source week s_ to target week g_.
    CopyWeek(*e_, t_, s_, g_, defs_);
    accept();
  });
}

void THaftaKopyalaForm::Rebuild() {
  // Each label shows seven days, from the week's first day to six days later.
  lbSource->setText(DateOf(*e_, s_) + " - " + DateOf(*e_, s_ + 6));
  lbTarget->setText(DateOf(*e_, g_) + " - " + DateOf(*e_, g_ + 6));
  btnBack->setEnabled(CanMoveSourceBack(s_));
  btnForward->setEnabled(CanMoveSourceForward(s_));
  // Copying is offered only when the source and the target fall in different weeks.
  btnOk->setEnabled(WeekOf(s_) != WeekOf(g_));
  // The offered definitions depend on the teacher and both weeks, so they are recomputed for every
  // source.
  defs_ = CopyWeekChoices(*e_, t_, s_, g_);
  FillSwitchList(List, *e_, defs_, &PayDefEntry::CopyWithWeek);
}

bool THaftaKopyalaForm::Run(Engine& e, int t, int targetMonday) {
  e_ = &e;
  t_ = t;
  g_ = targetMonday;
  // The starting source week comes from the target Monday; the target stays fixed for the whole
  // opening.
  s_ = DefaultCopySource(targetMonday);
  Rebuild();
  // True only after Tamam; the copy itself runs in the btnOk slot before accept.
  return exec() == QDialog::Accepted;
}

// ---- HAFTA TEMİZLE -------------------------------------------------------------

THaftaTemizleForm::THaftaTemizleForm(QWidget* parent) : QDialog(parent) {
  setObjectName("THaftaTemizleForm");
  setWindowTitle("HAFTA TEMİZLE");
  setFixedSize(430, 400);
  lbMonday = Named<QLabel>(this, "lbMonday");
  List = MakeList(this, {"No", "Ek Ders", "Sil"}, {40, 260});
  btnOk = Named<QPushButton>(this, "btnOk", "Tamam");
  btnCancel = Named<QPushButton>(this, "btnCancel", "İptal");
  auto* v = new QVBoxLayout(this);
  v->addWidget(lbMonday);
  v->addWidget(List);
  v->addLayout(OkCancelRow(btnOk, btnCancel));
  connect(List, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { ToggleSwitchRow(List, e_, defs_, row, &PayDefEntry::ClearWithWeek); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // Only the teacher and the Monday are passed; which definitions to clear comes from the
    // ClearWithWeek switches in the options.
    ClearWeek(*e_, t_, m_);
    accept();
  });
}

void THaftaTemizleForm::Rebuild() {
  lbMonday->setText(DateOf(*e_, m_));
  // The offered definitions are recomputed on every opening for this teacher and Monday.
  defs_ = ClearWeekChoices(*e_, t_, m_);
  FillSwitchList(List, *e_, defs_, &PayDefEntry::ClearWithWeek);
}

bool THaftaTemizleForm::Run(Engine& e, int t, int monday) {
  e_ = &e;
  t_ = t;
  m_ = monday;
  Rebuild();
  return exec() == QDialog::Accepted;
}

// ---- KİLİTLE -----------------------------------------------------------------

TKilitleForm::TKilitleForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TKilitleForm");
  setWindowTitle("KİLİTLE");
  setFixedSize(260, 170);
  BuildWhomDialog(this, rbSelected, rbAll, btnOk, &cbLock);
}

bool TKilitleForm::Run(Engine& e, int t, int day) {
  // Every opening starts with all teachers and the lock box checked; the last choice is not
  // remembered.
  rbAll->setChecked(true);
  cbLock->setChecked(true);
  if (exec() != QDialog::Accepted) return false;
  // Teacher 0 is passed when all teachers are chosen; the checkbox state is passed as given.
  LockDays(e, rbAll->isChecked() ? 0 : t, day, cbLock->isChecked());
  return true;
}

// ---- MANUEL / OTOMATİK DÜZENLE ------------------------------------------------

TWeekModeForm::TWeekModeForm(bool manual, QWidget* parent) : QDialog(parent), manual_(manual) {
  setObjectName(manual ? "TManuelForm" : "TOtomatikForm");
  setWindowTitle(manual ? "MANUEL DÜZENLE" : "OTOMATİK DÜZENLE");
  setFixedSize(260, 150);
  BuildWhomDialog(this, rbSelected, rbAll, btnOk);
  // OK is enabled only while one of the two buttons is checked.
  auto enable = [this] { btnOk->setEnabled(rbSelected->isChecked() || rbAll->isChecked()); };
  connect(rbSelected, &QRadioButton::toggled, this, enable);
  connect(rbAll, &QRadioButton::toggled, this, enable);
}

bool TWeekModeForm::Run(Engine& e, int t, int week) {
  // Nothing chosen at first: the user must say whom the change is for.
  rbSelected->setAutoExclusive(false);
  rbAll->setAutoExclusive(false);
  // Qt keeps one auto-exclusive button checked, so exclusivity is switched off to clear both and
  // on again afterwards.
  rbSelected->setChecked(false);
  rbAll->setChecked(false);
  rbSelected->setAutoExclusive(true);
  rbAll->setAutoExclusive(true);
  // Unchecking buttons that are already unchecked emits no toggled, so OK is disabled here
  // directly.
  btnOk->setEnabled(false);
  if (exec() != QDialog::Accepted) return false;
  // Same convention as KİLİTLE: teacher 0 for all teachers.
  const int who = rbAll->isChecked() ? 0 : t;
  if (manual_)
    SetWeekManual(e, who, week);
  else
    SetWeekAutomatic(e, who, week);
  return true;
}

// ---- TATİL VER -----------------------------------------------------------------

TTatilVerForm::TTatilVerForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TTatilVerForm");
  setWindowTitle("TATİL VER");
  setFixedSize(560, 560);
  lbDate = Named<QLabel>(this, "lbDate");
  edName = Named<QLineEdit>(this, "edName");
  // The name is at most 30 characters and typed in Turkish upper case.
  edName->setMaxLength(30);
  InstallTurkishUpper(edName);
  List = MakeList(this, {"No", "Ek Ders", "Kesinti"}, {40, 300});
  // Enter after the name gives the holiday; it must not flip every switch.
  btnCutAll = NamedButton(this, "Tümünü Kes", "btnCutAll");
  btnCutNone = NamedButton(this, "Hiçbirini Kesme", "btnCutNone");
  rbFull = Named<QRadioButton>(this, "rbFull", "Tam Gün");
  rbHalf = Named<QRadioButton>(this, "rbHalf", "Yarım Gün");
  // One row with one column per lesson hour of the day; the cells serve as toggles, not as
  // editable fields.
  Hours = Named<QTableWidget>(this, "Hours", 1, kDayHours);
  Hours->setVerticalHeaderLabels({"T"});
  Hours->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Hours->setSelectionMode(QAbstractItemView::NoSelection);
  for (int h = 0; h < kDayHours; ++h) Hours->setColumnWidth(h, 25);
  Hours->setFixedHeight(52);
  cbManagers = Named<QCheckBox>(this, "cbManagers", "Yöneticilere Yarım Gün Ver");
  cbDeduct = Named<QCheckBox>(this, "cbDeduct", "Sözleşmelilerden Kesinti Yap");
  btnOk = Named<QPushButton>(this, "btnOk", "Tamam");
  // Tamam is the default button, so Enter in the name field gives the holiday.
  btnOk->setDefault(true);
  auto* cancel = new QPushButton("İptal", this);
  auto* top = Row({lbDate, new QLabel("Açıklama", this), edName});
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(List);
  v->addLayout(Row({btnCutAll, btnCutNone, kStretch, rbFull, rbHalf}));
  v->addWidget(Hours);
  v->addWidget(cbManagers);
  v->addLayout(Row({cbDeduct, kStretch, btnOk, cancel}));
  connect(List, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
    // Only a double-click in the third column flips a switch. paid_ is indexed by definition
    // number minus one, so definition 3 lives in paid_[2].
    if (!e_ || col != 2 || row < 0 || row >= static_cast<int>(defs_.size())) return;
    Byte& paid = paid_[defs_[row] - 1];
    paid = paid ? 0 : 1;
    Rebuild();
  });
  auto setAll = [this](Byte v) {
    if (!e_) return;
    // Only listed definitions change: "Tümünü Kes" sets 0 (shown as "Kesinti Yap") and "Hiçbirini
    // Kesme" sets 1.
    for (int f : defs_) paid_[f - 1] = v;
    Rebuild();
  };
  connect(btnCutAll, &QPushButton::clicked, this, [setAll] { setAll(0); });
  connect(btnCutNone, &QPushButton::clicked, this, [setAll] { setAll(1); });
  // rbHalf emits toggled both when it becomes checked and when rbFull takes over, so one
  // connection covers both changes.
  connect(rbHalf, &QRadioButton::toggled, this, [this] { ShowHalf(); });
  connect(Hours, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    // A double-click in an hour's column flips it; chosen hours are drawn black on white.
    hours_[col] = !hours_[col];
    ShowHalf();
  });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TTatilVerForm::Rebuild() {
  defs_ = HolidayChoices(e_->Opt());
  List->setRowCount(static_cast<int>(defs_.size()));
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i)
    SetListRow(List, i, {std::to_string(defs_[i]), Name(*e_, defs_[i]), paid_[defs_[i] - 1] ? "Kesinti Yapma" : "Kesinti Yap"});
}

void TTatilVerForm::ShowHalf() {
  const bool half = rbHalf->isChecked();
  Hours->setVisible(half);
  cbManagers->setVisible(half);
  for (int h = 0; h < kDayHours; ++h) {
    // The items are rebuilt on every call, so their colours always follow hours_.
    auto* item = new QTableWidgetItem(QString::number(h + 1));
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(hours_[h] ? Qt::black : Qt::white);
    item->setForeground(hours_[h] ? Qt::white : Qt::black);
    Hours->setItem(0, h, item);
  }
}

bool TTatilVerForm::Run(Engine& e, int day) {
  e_ = &e;
  lbDate->setText(DateOf(e, day));
  edName->clear();
  // Hours, name and options start fresh on every opening; only the paid switches carry over.
  hours_.fill(false);
  rbFull->setChecked(true);
  cbManagers->setChecked(false);
  cbDeduct->setChecked(true);
  // Holiday kind 1 remembers the last choice; the dialog edits a copy, so "İptal"
  // leaves it as it was.
  std::copy(std::begin(e.Opt().HolidayKind(1).Paid), std::end(e.Opt().HolidayKind(1).Paid), paid_.begin());
  Rebuild();
  ShowHalf();
  const bool ok = exec() == QDialog::Accepted;
  if (ok) {
    HolidayInput in;
    in.day = day;
    in.fullDay = rbFull->isChecked();
    in.hours = hours_;
    // Each switch goes into the input and, through the chained assignment, back into holiday kind
    // 1, so the choice is remembered only on Tamam.
    for (int f = 0; f < kPayDefs; ++f) in.paid[f] = e.io.Options.HolidayKind(1).Paid[f] = paid_[f];
    // The managers' half day counts only while half day is chosen, even if the hidden box stays
    // checked.
    in.halfForManagers = rbHalf->isChecked() && cbManagers->isChecked();
    in.deduct = cbDeduct->isChecked();
    in.name = S(edName->text());
    const HolidayOutcome out = GiveHoliday(e, in);
    // A returned error is shown as a warning; Run reports success only when out.no is nonzero.
    if (!out.error.empty()) ShowWarning(out.error);
    e_ = nullptr;
    return out.no != 0;
  }
  // After "İptal" the engine pointer is cleared too, and nothing is written.
  e_ = nullptr;
  return false;
}

}  // namespace dersova
