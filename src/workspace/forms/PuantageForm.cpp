/*
 * Runs the timesheet-preparation window over one Workspace (ws_), which holds the teacher rows,
 * the selection (Row, Col, TeacherNo, CurrentWeek, dy_ix, Index1) and the shown period; four
 * CellGrids read their cells from ws_ through callbacks. Every edit takes the same path: a widget
 * event changes ws_ inside a named Workspace::Op scope, a recalculation or RebuildLists may
 * follow, and then Refresh re-reads the selected teacher, fills the strip fields under filling_,
 * enables buttons, reconfigures the grids when their size changed and moves the current cells to
 * ws_.Row and ws_.Col. The dialogs are built once and reused, and buttons such as month choice and
 * printing run entries of Actions that other areas add. Open clears undo and opens the workspace;
 * closing needs a successful save.
 */
#include "workspace/forms/PuantageForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include "engine/Holidays.h"
#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/Text.h"
#include "widgets/FormHelpers.h"
#include "widgets/CellGrid.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/AbsenceEntry.h"
#include "workspace/forms/MonthCheckForm.h"
#include "workspace/forms/WeekDialogs.h"

namespace dersova {

namespace {

// F2..F8 and the absence kinds they give, as in "DEVAMSIZLIK".
int AbsenceKindOfKey(int key) {
  // F1..F12 become 1..12 for AbsenceKindOfFunctionKey; any other key gives -1, and callers act
  // only on kinds above 0.
  return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? AbsenceKindOfFunctionKey(key - Qt::Key_F1 + 1) : -1;
}

// Shared by the week grid and the week panel so their rows line up.
constexpr int kWeekHeaderHeight = 22;
constexpr int kWeekRowHeight = 24;

}  // namespace

// ws_ is built over the engine here; nothing is opened until Prepare.
TPuantageForm::TPuantageForm(Engine& engine, QWidget* parent)
    : QDialog(parent), e_(engine), ws_(engine) {
  setObjectName("TPuantageForm");
  setWindowTitle("PUANTAJ HAZIRLAMA");
  // BuildUi creates every widget; the page it returns gives the least size the window may take.
  QWidget* page = BuildUi();
  // Never smaller than the page needs: captions stay whole and all 18 hours of the week
  // grid in view. Made smaller still (a window manager that ignores the least size),
  // the window scrolls instead of cutting.
  FitLargeWindow(this, {1260, 770}, page->minimumSizeHint().expandedTo({1000, 560}));
  // After a button or a dialog the keys belong to the grid again: left on a button that
  // went disabled, the focus would move on to "Maaş Karşılığı", and the next digit meant
  // for the grid would rewrite the week's salary hours. Connected after the buttons' own
  // slots, so it runs once they are done.
  lastGrid_ = TeacherDays;
  // Only the three editing grids are remembered; focus moving to anything else leaves lastGrid_ as
  // it was.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == TeacherFixed || now == TeacherDays || now == WeekGrid) lastGrid_ = now;
  });
  // findChildren runs before the dialogs below are created, so their buttons, though children of
  // this form, get no focus hook.
  for (QPushButton* b : findChildren<QPushButton*>())
    connect(b, &QPushButton::clicked, this, [this] { ReturnFocusToGrid(); });
  connect(cbClub, &QCheckBox::clicked, this, [this] { ReturnFocusToGrid(); });
  connect(cbStatus, &QComboBox::activated, this, [this] { ReturnFocusToGrid(); });
  connect(GridMenu, &QMenu::triggered, this, [this] { ReturnFocusToGrid(); });
  // Each command dialog is created once here and reused on every run of its command.
  ekDers_ = new TEkDersForm(this);
  copyWeek_ = new THaftaKopyalaForm(this);
  clearWeek_ = new THaftaTemizleForm(this);
  lock_ = new TKilitleForm(this);
  manual_ = new TWeekModeForm(true, this);
  automatic_ = new TWeekModeForm(false, this);
  holiday_ = new TTatilVerForm(this);
  check_ = new TMonthCheckForm(this);
}

// The grids outlive this object's members (Qt deletes children last) and may still
// ask for cells while they go: cut them loose from the workspace first.
TPuantageForm::~TPuantageForm() {
  // Deleting the children moves the focus: the grid tracking must not see that.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // The week panel is emptied too, since its callback reads ws_ like the others.
  for (CellGrid* g : {TeacherFixed, TeacherDays, WeekGrid, WeekPanel}) g->Model()->Set(0, 0, 0, nullptr);
}

QWidget* TPuantageForm::BuildUi() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The whole page sits in a scroll area, so a window held smaller than the page scrolls instead
  // of cutting widgets.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("PageScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* page = new QWidget(scroll);
  scroll->setWidget(page);
  outer->addWidget(scroll);
  auto* root = new QVBoxLayout(page);
  root->setContentsMargins(6, 6, 6, 2);
  root->setSpacing(4);

  // Top: week grid, week panel, month and day commands.
  // The week panel's rows stand beside the week grid's days: one header and row height
  // for both, and room below the panel's week total for its scroll bar.
  WeekGrid = new CellGrid(this);
  WeekGrid->setObjectName("WeekGrid");
  WeekPanel = new CellGrid(this);
  WeekPanel->setObjectName("WeekPanel");
  WeekPanel->setFocusPolicy(Qt::NoFocus);
  // Header, 8 panel rows (the week grid's 7 days and the week total), both frame edges and the
  // scroll bar: 22 + 8 × 24 = 214 pixels plus those.
  const int weekHeight = kWeekHeaderHeight + 8 * kWeekRowHeight + 2 * WeekPanel->frameWidth() +
                         WeekPanel->horizontalScrollBar()->sizeHint().height();
  // Both parts get one height; only their widths differ.
  WeekGrid->setFixedSize(700, weekHeight);
  WeekPanel->setFixedSize(300, weekHeight);
  for (CellGrid* g : {WeekGrid, WeekPanel}) {
    g->horizontalHeader()->setFixedHeight(kWeekHeaderHeight);
    g->verticalHeader()->setMinimumSectionSize(kWeekRowHeight);
    g->verticalHeader()->setDefaultSectionSize(kWeekRowHeight);
  }

  auto* right = new QVBoxLayout;
  auto* monthBtn = NamedButton(this, "Ay Seçimi", "btnMonth");
  monthBtn->setToolTip("Puantaj Tarihi");
  edMonth_ = ReadOnlyField(this, "edMonth", 200);
  edFirst_ = ReadOnlyField(this, "edFirst", 95);
  edLast_ = ReadOnlyField(this, "edLast", 95);
  auto* lockBtn = NamedButton(this, "Kilitle / Aç", "btnLock");
  btnHolidayGive = NamedButton(this, "Tatil Ver", "btnHolidayGive");
  btnHolidayRemove = NamedButton(this, "Tatil Sil", "btnHolidayRemove");
  edFazla = ReadOnlyField(this, "edFazla", 60);
  edEksik = ReadOnlyField(this, "edEksik", 60);
  auto* checkBtn = NamedButton(this, "KONTROL", "btnCheck");
  checkBtn->setToolTip("Ayı yazdırmadan önce denetler");
  auto* monthRow = new QHBoxLayout;
  monthRow->addWidget(monthBtn, 1);
  monthRow->addWidget(checkBtn, 1);
  right->addLayout(monthRow);
  connect(checkBtn, &QPushButton::clicked, this, [this] { CheckCmd(); });
  right->addWidget(edMonth_);
  auto* dates = new QHBoxLayout;
  dates->addWidget(edFirst_);
  dates->addWidget(edLast_);
  right->addLayout(dates);
  right->addWidget(lockBtn);
  auto* hol = new QHBoxLayout;
  hol->addWidget(btnHolidayGive);
  hol->addWidget(btnHolidayRemove);
  right->addLayout(hol);
  auto* bal = new QHBoxLayout;
  bal->addWidget(new QLabel("Fazla", this));
  bal->addWidget(edFazla);
  bal->addWidget(new QLabel("Eksik", this));
  bal->addWidget(edEksik);
  right->addLayout(bal);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(WeekGrid);
  top->addWidget(WeekPanel);
  top->addLayout(right);
  root->addLayout(top);

  // Week strip.
  edSalary = new QLineEdit(this);
  edSalary->setObjectName("edSalary");
  edSalary->setFixedWidth(40);
  edSalary->setMaxLength(3);
  // Up to three digits; edits reach ws_ through the textEdited slots below.
  InstallDigitsOnly(edSalary);
  edPlanning = new QLineEdit(this);
  edPlanning->setObjectName("edPlanning");
  edPlanning->setFixedWidth(40);
  edPlanning->setMaxLength(3);
  InstallDigitsOnly(edPlanning);
  cbClub = new QCheckBox("Sosyal Kulüp", this);
  cbClub->setObjectName("cbClub");
  auto* applyBtn = NamedButton(this, "Bu ve sonraki haftalara uygula", "btnApply");
  btnEkDers = NamedButton(this, "Ek Ders Ver", "btnEkDers");
  auto* strip1 = new QHBoxLayout;
  strip1->addWidget(new QLabel("Maaş Karşılığı", this));
  strip1->addWidget(edSalary);
  strip1->addWidget(new QLabel("Hazırlık Planlama", this));
  strip1->addWidget(edPlanning);
  strip1->addWidget(cbClub);
  strip1->addWidget(applyBtn);
  strip1->addWidget(btnEkDers);
  strip1->addStretch();

  // Teacher strip.
  cbStatus = new QComboBox(this);
  cbStatus->setObjectName("cbStatus");
  cbStatus->addItems({"Kadrolu", "Ücretli", "Görevli", "Sözleşmeli"});
  lbName = new QLabel(this);
  lbName->setObjectName("lbName");
  lbName->setMinimumWidth(240);
  QFont bold = lbName->font();
  bold.setBold(true);
  lbName->setFont(bold);
  // Refresh replaces this text once a teacher and a week are current.
  lbLessons = new QLabel("25 ders + 1 rehberlik", this);
  lbLessons->setObjectName("lbLessons");
  lbLessons->setMinimumWidth(220);
  auto* clearBtn = NamedButton(this, " Haftayı Temizle (Bu Öğretmen)", "btnClearWeek");
  auto* copyBtn = NamedButton(this, " Hafta Kopyala (Bu Öğretmen)", "btnCopyWeek");
  auto* kbsBtn = NamedButton(this, "Lisans - Yüksek Lisans - Doktora", "btnKbs");
  auto* specialBtn = NamedButton(this, "Özel Ayarlar", "btnSpecial");
  auto* programBtn = NamedButton(this, " Program Al (Bu Öğretmen)", "btnProgram");
  auto* strip2 = new QHBoxLayout;
  strip2->addWidget(cbStatus);
  strip2->addWidget(lbName);
  strip2->addWidget(lbLessons);
  strip2->addWidget(clearBtn);
  strip2->addWidget(copyBtn);
  auto* historyBtn = NamedButton(this, "Değişiklik Geçmişi", "btnHistory");
  strip2->addWidget(historyBtn);
  connect(historyBtn, &QPushButton::clicked, this, [this] { HistoryCmd(); });
  strip2->addStretch();
  // The teacher's own buttons sit at the end of the week strip, where there is room.
  strip1->addWidget(kbsBtn);
  strip1->addWidget(specialBtn);
  strip1->addWidget(programBtn);
  root->addLayout(strip1);
  root->addLayout(strip2);

  // Teacher grid: fixed columns on the left, days and summaries scrolling on the right.
  TeacherFixed = new CellGrid(this);
  TeacherFixed->setObjectName("PuanGridFixed");
  TeacherFixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TeacherFixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TeacherDays = new CellGrid(this);
  TeacherDays->setObjectName("PuanGrid");
  TeacherDays->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TeacherFixed->horizontalHeader()->setFixedHeight(24);
  TeacherDays->horizontalHeader()->setFixedHeight(24);
  connect(TeacherDays->verticalScrollBar(), &QScrollBar::valueChanged, TeacherFixed->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(TeacherFixed->verticalScrollBar(), &QScrollBar::valueChanged, TeacherDays->verticalScrollBar(),
          &QScrollBar::setValue);
  // Parented to the page rather than put in a layout, so it floats over the grid; ShowSearchBox
  // places and shows it.
  edSearch = new QLineEdit(page);  // placed over the grid, in the grid's coordinates
  edSearch->setObjectName("edSearch");
  edSearch->hide();
  // The names stand on a strip as high as the day part's scroll bar: with viewports of
  // one height both parts scroll alike, and every name stays level with its figures.
  auto* fixedColumn = new QVBoxLayout;
  fixedColumn->setSpacing(0);
  fixedColumn->addWidget(TeacherFixed, 1);
  // Without this spacing the fixed part's viewport would be taller than the day part's by one
  // scroll bar, and the rows would drift apart while scrolling.
  fixedColumn->addSpacing(TeacherDays->horizontalScrollBar()->sizeHint().height());
  auto* grid = new QHBoxLayout;
  grid->setSpacing(0);
  grid->addLayout(fixedColumn);
  grid->addWidget(TeacherDays, 1);
  root->addLayout(grid, 1);

  // Bottom buttons.
  auto* bottom = new QHBoxLayout;
  auto* printBtn = NamedButton(this, " Puantaj Yazdır", "btnPrint");
  btnProgramAll = NamedButton(this, " Program Al (Tüm Öğretmenler)", "btnProgramAll");
  btnCopyAll = NamedButton(this, " Hafta Kopyala (Tüm Öğretmenler)", "btnCopyAll");
  btnClearAll = NamedButton(this, " Haftayı Temizle (Tüm Öğretmenler)", "btnClearAll");
  auto* teacherSettings = NamedButton(this, "Öğretmen Ayarları", "btnTeacherSettings");
  auto* extraSettings = NamedButton(this, "Ek Ders Ayarları", "btnExtraSettings");
  auto* viewBtn = NamedButton(this, "Puantaj Görünümü", "btnView");
  auto* closeBtn = NamedButton(this, "Kapat", "btnClose");
  for (auto* b : {printBtn, btnProgramAll, btnCopyAll, btnClearAll, teacherSettings, extraSettings, viewBtn, closeBtn})
    bottom->addWidget(b);
  root->addLayout(bottom);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  for (const char* k : {"F2 = Devamsız", "F3 = Sevk", "F4 = Rapor", "F5 = Heyet Raporu", "F6 = İzin", "F7 = Görevli",
                        "F8 = Refakatçi", "Delete=Devamsızlık Sil", "F9=Ders Ver / Sil", "F10=Rehberlik Dersi Ver/Sil"})
    status->addWidget(new QLabel(k, status));
  root->addWidget(status);

  GridMenu = new QMenu(this);
  GridMenu->setObjectName("GridMenu");
  auto addItem = [this](const QString& text, std::function<void()> run) {
    return GridMenu->addAction(text, this, std::move(run));
  };
  // Menu order matters: the context-menu handler reaches actions 3 (Program Al) and 4 (Sınıf
  // Öğretmeni) by index.
  addItem("Ek Ders Ver", [this] { ExtraHours(); });
  addItem("Hafta Kopyala (Bu Öğretmen)", [this] { CopyWeekCmd(false); });
  addItem("Hafta Temizle (Bu Öğretmen)", [this] { ClearWeekCmd(false); });
  addItem("Program Al (Bu Öğretmen)", [this] { RunAction("btnProgram"); });
  QAction* classTeacher = addItem("Sınıf Öğretmeni (30 Saat Ders Ver)", [this] { ClassTeacherCmd(); });
  classTeacher->setObjectName("actClassTeacher");
  addItem("Manuel Düzenle", [this] { WeekModeCmd(true); });
  addItem("Otomatik Düzenle", [this] { WeekModeCmd(false); });
  // Refresh enables these only while a day column is selected.
  dayOnly_ << btnEkDers << btnCopyAll << btnClearAll << btnProgramAll;
  for (CellGrid* g : {TeacherFixed, TeacherDays}) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
      // The right click has moved the framed cell: the menu acts on that cell.
      if (const QModelIndex i = g->indexAt(p); i.isValid())
        SelectCell(i.row() + 1, i.column() + g->Model()->ColOffset());
      // Every menu item needs a day column; Program Al also needs its action connected, and Sınıf
      // Öğretmeni needs ws_ to allow it.
      const bool day = ws_.DayColumnSelected();
      for (QAction* a : GridMenu->actions()) a->setEnabled(day);
      if (day) GridMenu->actions().at(3)->setEnabled(HasAction("btnProgram"));
      if (day) GridMenu->actions().at(4)->setEnabled(ws_.ClassTeacherAllowed());
      GridMenu->popup(g->viewport()->mapToGlobal(p));
    });
  }

  // Wiring.
  connect(TeacherFixed, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { SelectCell(i.row() + 1, i.column()); });
  // Grid rows count from 0 and ws_ rows from 1; the day part's columns start after kFixedColumns.
  connect(TeacherDays, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { SelectCell(i.row() + 1, i.column() + kFixedColumns); });
  // A double-click on either part repairs the holiday marks and redraws.
  connect(TeacherFixed, &QAbstractItemView::doubleClicked, this, [this] {
    ws_.RepairHolidayMarks();
    Refresh();
  });
  connect(TeacherDays, &QAbstractItemView::doubleClicked, this, [this] {
    ws_.RepairHolidayMarks();
    Refresh();
  });
  // The flag tells which part had the key; TeacherKey does not use it.
  TeacherFixed->KeyHandler = [this](QKeyEvent* e) { return TeacherKey(e, true); };
  TeacherDays->KeyHandler = [this](QKeyEvent* e) { return TeacherKey(e, false); };
  WeekGrid->KeyHandler = [this](QKeyEvent* e) { return WeekKey(e); };
  // The clicked row is a day after Index1 and becomes a teacher-grid column: with Index1 = 100,
  // row 2 and p_x1 = 95, day 102 gives column kFixedColumns + 7. Nothing happens when that column
  // is already selected.
  connect(WeekGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    const int day = ws_.Index1 + i.row();
    const int col = kFixedColumns + (day - ws_.period.p_x1);
    if (col != ws_.Col) SelectCell(ws_.Row, col);
  });
  // Column 0 names the day, so only hour columns toggle; row + 1 is the day of the week, 1 for the
  // first row. Refresh runs only when TogglePaid reports a change.
  connect(WeekGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    bool changed = false;
    if (i.column() >= 1) {
      Workspace::Op op(ws_, "Saat Girişi", false);
      changed = ws_.TogglePaid(i.row() + 1, i.column());
    }
    if (changed) Refresh();
  });

  // filling_ keeps Refresh's own writes from being taken as edits. Each edit sits in an Op scope
  // that closes before Refresh redraws.
  connect(edSalary, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (filling_) return;
    {
      Workspace::Op op(ws_, "Maaş Karşılığı", false);
      ws_.SetSalaryHours(static_cast<int>(TextToNumber(S(t))));
    }
    Refresh();
  });
  connect(edPlanning, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (filling_) return;
    {
      Workspace::Op op(ws_, "Hazırlık Planlama Böleni", false);
      ws_.SetPlanningDivisor(static_cast<int>(TextToNumber(S(t))));
    }
    Refresh();
  });
  // clicked and activated fire only on user action, so Refresh's setChecked and setCurrentIndex
  // never come back into these slots.
  connect(cbClub, &QCheckBox::clicked, this, [this](bool on) {
    {
      Workspace::Op op(ws_, "Sosyal Kulüp", false);
      ws_.SetSocialClub(on);
    }
    Refresh();
  });
  connect(cbStatus, &QComboBox::activated, this, [this](int index) {
    ws_.SetStatus(index);
    Refresh();
  });
  connect(applyBtn, &QPushButton::clicked, this, [this] {
    {
      Workspace::Op op(ws_, "Sonraki Haftalara Uygula", false);
      ws_.ApplyWeekToFollowing();
    }
    Refresh();
  });
  connect(btnEkDers, &QPushButton::clicked, this, [this] { ExtraHours(); });
  connect(copyBtn, &QPushButton::clicked, this, [this] { CopyWeekCmd(false); });
  connect(btnCopyAll, &QPushButton::clicked, this, [this] { CopyWeekCmd(true); });
  connect(clearBtn, &QPushButton::clicked, this, [this] { ClearWeekCmd(false); });
  connect(btnClearAll, &QPushButton::clicked, this, [this] { ClearWeekCmd(true); });
  connect(lockBtn, &QPushButton::clicked, this, [this] { LockCmd(); });
  // Undo and redo of this window's run.
  auto shortcut = [this](const QKeySequence& keys, bool undo) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, [this, undo] { UndoCmd(undo); });
  };
  // Window-wide keys, wherever the focus is in this window: Ctrl+Z takes a step back; Ctrl+Y and
  // Ctrl+Shift+Z redo it.
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), true);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), false);
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
  connect(btnHolidayGive, &QPushButton::clicked, this, [this] { HolidayGiveCmd(); });
  connect(btnHolidayRemove, &QPushButton::clicked, this, [this] { HolidayRemoveCmd(); });
  connect(closeBtn, &QPushButton::clicked, this, [this] { close(); });
  // These buttons run the Actions entry keyed by their object name, so an area must register under
  // the same name, as ConnectWorkspace does with "btnKbs".
  for (QPushButton* b : {monthBtn, kbsBtn, programBtn, btnProgramAll, printBtn, teacherSettings, extraSettings, viewBtn}) {
    const QString name = b->objectName();
    connect(b, &QPushButton::clicked, this, [this, name] { RunAction(name); });
  }
  (void)specialBtn;  // "Özel Ayarlar" has no action

  // Typed text is upper-cased the Turkish way with the cursor kept in place; the teacher
  // FindTeacherByPrefix returns is selected if it has a row in ws_ (RowOfTeacher 0 means none),
  // and the column stays.
  connect(edSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
    const QString up = Q(TurkishUpper(S(text)));
    if (up != text) {
      const int pos = edSearch->cursorPosition();
      edSearch->setText(up);
      edSearch->setCursorPosition(pos);
    }
    if (int no = FindTeacherByPrefix(e_.io.Teachers, S(up)))
      if (int row = ws_.RowOfTeacher(no)) SelectCell(row, ws_.Col);
  });
  // Enter closes the box and selects the current cell again, so the grids take back the current
  // cell and the focus.
  connect(edSearch, &QLineEdit::returnPressed, this, [this] {
    CloseSearch();
    SelectCell(ws_.Row, ws_.Col);
  });
  // editingFinished also fires when the box loses the focus, so clicking away closes it as well.
  connect(edSearch, &QLineEdit::editingFinished, this, [this] { CloseSearch(); });
  return page;
}

// An entry holding an empty function counts as missing.
bool TPuantageForm::HasAction(const QString& name) const {
  auto it = Actions.find(name);
  return it != Actions.end() && it->second;
}

void TPuantageForm::RunAction(const QString& name) {
  auto it = Actions.find(name);
  if (it == Actions.end() || !it->second) return;
  // Refresh follows because the action may have changed the month or the data the grids show.
  it->second();
  Refresh();
}

bool TPuantageForm::Prepare() {
  // A workspace that fails to open, the month's dates outside the term, leaves every field and
  // grid as it was.
  if (!ws_.Open()) return false;
  const MonthType* m = e_.io.Months.Find(e_.io.CurrentMonthNo);
  edMonth_->setText(m ? Q(m->Name.Get()) : QString());
  edFirst_->setText(Q(DayToDate(e_.io.Options.PeriodStart[0])));
  edLast_->setText(Q(DayToDate(e_.io.Options.PeriodEnd[0])));
  ConfigureTeacherGrid();
  Refresh();
  return true;
}

int TPuantageForm::Open() {
  // Undo history is cleared on every opening, so undo cannot reach back into a previous run of the
  // window.
  ws_.ClearUndo();
  if (!Prepare()) {
    ShowWarning("Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın tarihlerini düzeltiniz.");
    return QDialog::Rejected;
  }
  TeacherDays->setFocus();
  return exec();
}

void TPuantageForm::ConfigureTeacherGrid() {
  const int rows = static_cast<int>(ws_.rows.size());
  // The day part gets the columns after the fixed ones; both parts read TeacherGridCell from ws_.
  TeacherFixed->Model()->Set(rows, kFixedColumns, 0, [this](int r, int c) { return TeacherGridCell(ws_, r, c); });
  TeacherDays->Model()->Set(rows, ws_.ColumnCount() - kFixedColumns, kFixedColumns,
                            [this](int r, int c) { return TeacherGridCell(ws_, r, c); });
  // 34 + 170 + 70 + 62 = 336, plus 2 = 338 pixels for the fixed part.
  const int widths[kFixedColumns] = {34, 170, 70, 62};
  int fixedWidth = 2;
  for (int c = 0; c < kFixedColumns; ++c) {
    TeacherFixed->setColumnWidth(c, widths[c]);
    fixedWidth += widths[c];
  }
  TeacherFixed->setFixedWidth(fixedWidth);
  // 26 pixels for each day column and 44 for each column after the days.
  for (int c = 0; c < ws_.ColumnCount() - kFixedColumns; ++c)
    TeacherDays->setColumnWidth(c, c < ws_.DayColumns() ? 26 : 44);
  // Seven rows, one per day of the week; column 0 names the day and columns 1..kDayHours are the
  // hours, 30 pixels each.
  WeekGrid->Model()->Set(7, kDayHours + 1, 0, [this](int r, int c) { return WeekGridCell(ws_, r, c); });
  WeekGrid->setColumnWidth(0, 140);
  for (int c = 1; c <= kDayHours; ++c) WeekGrid->setColumnWidth(c, 30);
  ApplyRowHeights();
}

void TPuantageForm::ApplyRowHeights() {
  // A row resized while its header paints finds where to repaint from every row above
  // it again: a school's rows would take the square of their number. The grids repaint
  // once, after the last row.
  for (CellGrid* g : {TeacherFixed, TeacherDays}) g->verticalHeader()->setUpdatesEnabled(false);
  for (int r = 0; r < static_cast<int>(ws_.rows.size()); ++r) {
    // 20 pixels per line of the row, so a row of 3 lines gets 60; ws_ rows start at 1 while grid
    // rows start at 0.
    const int h = 20 * TeacherRowLines(ws_, r + 1);
    if (TeacherDays->rowHeight(r) == h) continue;  // a resize relayouts the whole grid
    TeacherFixed->setRowHeight(r, h);
    TeacherDays->setRowHeight(r, h);
  }
  for (CellGrid* g : {TeacherFixed, TeacherDays}) g->verticalHeader()->setUpdatesEnabled(true);
}

void TPuantageForm::SelectCell(int row, int col) {
  ws_.Select(row, col);
  Refresh();
}

void TPuantageForm::Refresh() {
  // Raised while the strip fields are filled so their edit slots ignore the writes.
  filling_ = true;
  const TeacherType* t = e_.Teacher(ws_.TeacherNo);
  lbName->setText(t ? Q(t->Name.Get()) : QString());
  // Without a teacher or a current week the strip keeps its previous values; only the name is
  // cleared.
  if (t && ws_.CurrentWeek) {
    const WeekEntry& w = t->Week(ws_.CurrentWeek);
    edSalary->setText(Q(NumText(w.SalaryHours)));
    edPlanning->setText(Q(NumText(w.PlanningDivisor)));
    cbClub->setChecked(w.SocialClub != 0);
    // personel 1..4 picks entries 0..3; any other value leaves the box blank at -1.
    cbStatus->setCurrentIndex(t->personel >= 1 && t->personel <= 4 ? t->personel - 1 : -1);
    const auto [fazla, eksik] = e_.Puan.BalanceTexts(ws_.TeacherNo, ws_.Index1);
    edFazla->setText(Q(fazla));
    edEksik->setText(Q(eksik));
    lbLessons->setText(Q(e_.Val.LessonGuidanceText(ws_.TeacherNo, ws_.Index1)));
  }
  filling_ = false;
  const bool day = ws_.DayColumnSelected();
  for (QWidget* w : dayOnly_) w->setEnabled(day);
  // A button whose dialog no area has connected yet is shown but not offered.
  for (const char* name : {"btnMonth", "btnKbs", "btnProgram", "btnProgramAll", "btnPrint", "btnTeacherSettings",
                           "btnExtraSettings", "btnView"})
    if (auto* b = findChild<QPushButton*>(name); b && !HasAction(name)) {
      b->setEnabled(false);
      b->setToolTip(kNotReadyText);
    }
  btnHolidayGive->setEnabled(ws_.HolidayGiveEnabled());
  btnHolidayRemove->setEnabled(ws_.HolidayRemoveEnabled());

  // Column counts may change with the summary list; rows with the definition lists.
  if (TeacherDays->Model()->columnCount() != ws_.ColumnCount() - kFixedColumns ||
      TeacherDays->Model()->rowCount() != static_cast<int>(ws_.rows.size()))
    ConfigureTeacherGrid();
  else
    ApplyRowHeights();
  // The panel is set up again on each refresh, since its column count follows ws_.
  WeekPanel->Model()->Set(8, WeekPanelColumns(ws_), 0, [this](int r, int c) { return WeekPanelCell(ws_, r, c); });
  for (int c = 0; c < WeekPanelColumns(ws_); ++c) WeekPanel->setColumnWidth(c, 42);
  TeacherFixed->Model()->Repaint();
  TeacherDays->Model()->Repaint();
  WeekGrid->Model()->Repaint();
  // Row 0 means no teacher row is selected. A fixed column becomes current in the fixed part, any
  // later column in the day part shifted by kFixedColumns; the day part still scrolls to the row,
  // at its first column when a fixed column is selected.
  if (ws_.Row >= 1) {
    if (ws_.Col < kFixedColumns) {
      TeacherFixed->setCurrentIndex(TeacherFixed->Model()->index(ws_.Row - 1, ws_.Col));
    } else {
      TeacherDays->setCurrentIndex(TeacherDays->Model()->index(ws_.Row - 1, ws_.Col - kFixedColumns));
    }
    TeacherDays->scrollTo(TeacherDays->Model()->index(ws_.Row - 1, std::max(0, ws_.Col - kFixedColumns)));
  }
  // The day is marked in the week grid only when dy_ix falls in the shown week [Index1, Index1 +
  // 7); the hour column is kept, but never below 1.
  if (ws_.dy_ix >= ws_.Index1 && ws_.dy_ix < ws_.Index1 + 7)
    WeekGrid->setCurrentIndex(WeekGrid->Model()->index(ws_.dy_ix - ws_.Index1, std::max(1, WeekGrid->currentIndex().column())));
}

bool TPuantageForm::TeacherKey(QKeyEvent* e, bool fixedPart) {
  const int key = e->key();
  // Absence keys act only from column 3 onward.
  const bool afterPersonel = ws_.Col >= 3;
  if (afterPersonel) {
    // Keys whose kind is 0 or below fall through to the checks below.
    if (const int kind = AbsenceKindOfKey(key); kind > 0) {
      {
        Workspace::Op op(ws_, "Devamsızlık Girişi", false);
        ws_.DayAbsenceKey(kind);
      }
      Refresh();
      return true;
    }
    if (key == Qt::Key_Delete) {
      {
        Workspace::Op op(ws_, "Devamsızlık Silme", false);
        ws_.DayAbsenceKey(0);
      }
      Refresh();
      return true;
    }
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // On a day: the last "Ek Ders Ver" again; elsewhere Enter opens the search like a typed key.
    if (ws_.DayColumnSelected())
      RepeatExtraHours();
    else
      OpenSearch(QString());
    return true;
  }
  // Arrows move the selection; the selection step follows.
  if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
      key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End) {
    // PageUp and PageDown move 10 rows; Home goes to column 0, End to the last column. SelectCell
    // gets the raw target, then the focus goes to the part holding the resulting column, so Right
    // from the last fixed column moves it to the day part.
    int row = ws_.Row, col = ws_.Col;
    if (key == Qt::Key_Up) --row;
    if (key == Qt::Key_Down) ++row;
    if (key == Qt::Key_PageUp) row -= 10;
    if (key == Qt::Key_PageDown) row += 10;
    if (key == Qt::Key_Left) --col;
    if (key == Qt::Key_Right) ++col;
    if (key == Qt::Key_Home) col = 0;
    if (key == Qt::Key_End) col = ws_.ColumnCount() - 1;
    SelectCell(row, col);
    (ws_.Col < kFixedColumns ? static_cast<QWidget*>(TeacherFixed) : TeacherDays)->setFocus();
    return true;
  }
  const QString text = e->text();
  // Any printable character opens the search with that character already typed.
  if (!text.isEmpty() && text.at(0).isPrint()) {
    OpenSearch(text);
    return true;
  }
  (void)fixedPart;
  return false;
}

bool TPuantageForm::WeekKey(QKeyEvent* e) {
  const QModelIndex i = WeekGrid->currentIndex();
  // Without a current hour cell every key is swallowed too.
  if (!i.isValid() || i.column() < 1) return true;
  const int dow = i.row() + 1, hour = i.column();
  const int key = e->key();
  const int kind = AbsenceKindOfKey(key);
  const bool absence = kind > 0 || key == Qt::Key_Delete;
  // Only the absence keys, F9, F10 and a typed 0 act.
  if (!absence && key != Qt::Key_F9 && key != Qt::Key_F10 && e->text() != "0")
    return true;  // every key is consumed: the keyboard never moves the week grid
  {
    Workspace::Op op(ws_, absence ? (kind > 0 ? "Devamsızlık Girişi" : "Devamsızlık Silme") : "Saat Girişi", false);
    // F9 toggles lesson kind 1 and F10 kind 2; a typed 0 clears the hour.
    if (kind > 0)
      ws_.HourAbsenceKey(dow, hour, kind);
    else if (key == Qt::Key_Delete)
      ws_.HourAbsenceKey(dow, hour, 0);
    else if (key == Qt::Key_F9)
      ws_.ToggleLesson(dow, hour, 1);
    else if (key == Qt::Key_F10)
      ws_.ToggleLesson(dow, hour, 2);
    else
      ws_.ClearHourKey(dow, hour);
  }
  // The display period is recomputed from the store before Refresh reads it.
  ws_.period = ComputeDisplayPeriod(e_.io);
  Refresh();
  // Refresh may move the week grid's current cell; the edited cell is made current again.
  WeekGrid->setCurrentIndex(i);
  return true;
}

void TPuantageForm::OpenSearch(const QString& first) { ShowSearchBox(edSearch, TeacherDays, first); }

void TPuantageForm::CloseSearch() {
  if (!edSearch->isVisible()) return;
  edSearch->hide();
  TeacherDays->setFocus();
}

void TPuantageForm::ExtraHours() {
  if (!ws_.DayColumnSelected()) return;
  Workspace::Op op(ws_, "Ek Ders Ver", true);
  // Recalculation follows only when the dialog reports a change; the lists are rebuilt either way.
  if (ekDers_->Run(e_, ws_.TeacherNo, ws_.dy_ix, ws_.lastExtra)) ws_.RecalculateAll();
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::RepeatExtraHours() {
  if (!ws_.DayColumnSelected()) return;
  Workspace::Op op(ws_, "Ek Ders Ver", true);
  // dersova:: names the free function, not this member of the same name: the last extra hours
  // given are applied again to the selected day.
  if (dersova::RepeatExtraHours(e_, ws_.lastExtra, ws_.TeacherNo, ws_.dy_ix)) ws_.RecalculateAll();
  ws_.RebuildLists();
  Refresh();
}

// The week copy and clear commands: for one teacher, then a recalculation of that
// teacher over the month; for all teachers, then all of them.
void TPuantageForm::WeekCmd(const char* name, bool all, const std::function<bool(int teacher)>& run) {
  // The all-teachers form needs a day column, as its buttons do; run is given teacher 0 to mean
  // every teacher.
  if (all && !ws_.DayColumnSelected()) return;
  Workspace::Op op(ws_, name, all);
  // After a change, every teacher is recalculated, or only the selected teacher from the period's
  // first day.
  if (run(all ? 0 : ws_.TeacherNo)) {
    if (all)
      ws_.RecalculateAll();
    else
      e_.Calc.RecalculateFrom(ws_.TeacherNo, ws_.period.p_x1);
  }
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::CopyWeekCmd(bool all) {
  WeekCmd("Hafta Kopyala", all, [this](int t) { return copyWeek_->Run(e_, t, ws_.Index1); });
}

void TPuantageForm::ClearWeekCmd(bool all) {
  WeekCmd("Hafta Temizle", all, [this](int t) { return clearWeek_->Run(e_, t, ws_.Index1); });
}

void TPuantageForm::LockCmd() {
  // dy_ix 0 means no day is selected.
  if (!ws_.dy_ix) return;
  Workspace::Op op(ws_, "Gün Kilitle", false);
  lock_->Run(e_, ws_.TeacherNo, ws_.dy_ix);
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::WeekModeCmd(bool manual) {
  if (!ws_.CurrentWeek) return;
  Workspace::Op op(ws_, manual ? "Manuel Düzenle" : "Otomatik Düzenle", true);
  // Only a confirmed automatic mode recalculates everyone; the manual mode does not.
  if ((manual ? manual_ : automatic_)->Run(e_, ws_.TeacherNo, ws_.CurrentWeek) && !manual) ws_.RecalculateAll();
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::HolidayGiveCmd() {
  if (!ws_.HolidayGiveEnabled()) return;
  // The holiday list changes too: recorded, but not taken back by undo.
  Workspace::Op op(ws_, "Tatil Ver", true, /*undoable=*/false);
  // Everyone is recalculated only when the holiday dialog reports a change.
  if (holiday_->Run(e_, ws_.dy_ix)) ws_.RecalculateAll();
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::HolidayRemoveCmd() {
  if (!ws_.HolidayRemoveEnabled()) return;
  Workspace::Op op(ws_, "Tatil Kaldır", true, /*undoable=*/false);
  THolidayObj(e_).RemoveHolidayFromAll(ws_.dy_ix, 1);
  ws_.RecalculateAll();
  ws_.RebuildLists();
  Refresh();
}

void TPuantageForm::UndoCmd(bool undo) {
  // Ignored while the search box is open.
  if (edSearch->isVisible()) return;
  const std::string err = undo ? ws_.Undo() : ws_.Redo();
  // A non-empty message means the step could not be taken; it is shown and nothing is saved.
  if (!err.empty()) {
    ShowWarning(err);
  } else {
    ws_.Reselect();
    // Each step is saved as the operation it takes back would have been.
    SaveAllOrWarn(e_.io);
  }
  Refresh();
  ReturnFocusToGrid();
}

void TPuantageForm::HistoryCmd() {
  if (!ws_.TeacherNo) return;
  // The data is saved before the history is read.
  SaveAllOrWarn(e_.io);
  std::vector<HistoryEntryView> entries;
  try {
    // Read for the teacher over the period's first to last day; a failure is reported and no
    // dialog opens.
    entries = TeacherHistoryView(e_.io, ws_.TeacherNo, ws_.period.p_x1, ws_.period.p_x2);
  } catch (const std::exception& ex) {
    ShowWarning(std::string("Değişiklik geçmişi okunamadı: ") + ex.what());
    return;
  }
  const TeacherType* t = e_.Teacher(ws_.TeacherNo);
  QDialog dlg(this);
  dlg.setObjectName("HistoryDialog");
  dlg.setWindowTitle("Değişiklik Geçmişi");
  auto* lay = new QVBoxLayout(&dlg);
  auto* head = new QLabel(Q((t ? t->Name.Get() : std::string()) + " — bu puantaj ayındaki değişiklikler (yeniden eskiye)"), &dlg);
  lay->addWidget(head);
  auto* tree = new QTreeWidget(&dlg);
  tree->setObjectName("HistoryTree");
  tree->setHeaderHidden(true);
  for (const auto& e : entries) {
    auto* top = new QTreeWidgetItem(tree, QStringList{Q(e.title)});
    for (const auto& c : e.cells) new QTreeWidgetItem(top, QStringList{Q(c)});
  }
  if (entries.empty()) new QTreeWidgetItem(tree, QStringList{"Bu ayda bu öğretmenin saatlerinde kayıtlı bir değişiklik yok."});
  tree->expandToDepth(0);
  lay->addWidget(tree, 1);
  auto* close = NamedButton(&dlg, "Tamam", "btnOk");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  lay->addLayout(row);
  dlg.resize(760, 520);
  dlg.exec();
  ReturnFocusToGrid();
}

void TPuantageForm::ReturnFocusToGrid() {
  // An empty lastGrid_ falls back to TeacherDays, as does a remembered grid that is disabled or
  // hidden.
  QWidget* grid = lastGrid_ ? lastGrid_.data() : TeacherDays;
  if (!grid->isEnabled() || !grid->isVisibleTo(this)) grid = TeacherDays;
  grid->setFocus();
}

void TPuantageForm::ClassTeacherCmd() {
  // The menu's own conditions, checked again here.
  if (!ws_.DayColumnSelected() || !ws_.ClassTeacherAllowed()) return;
  {
    Workspace::Op op(ws_, "Sınıf Öğretmeni", false);
    ws_.ClassTeacher();
  }
  Refresh();
}

void TPuantageForm::CheckCmd() {
  // The filter comes from ViewFilterNow when it is connected, else a default ViewFilter. Nothing
  // moves when no teacher is chosen or the teacher has no row here.
  if (!check_->Run(e_.io, ViewFilterNow ? ViewFilterNow() : ViewFilter{})) return;
  const int row = ws_.RowOfTeacher(check_->Teacher());
  if (!row) return;
  // A day within p_x1..p_x2 becomes its column: p_x1 = 95 and day 98 give column kFixedColumns +
  // 3; any other value keeps the current column.
  const int day = check_->Day();
  // The finding's day; a finding without one keeps the selected column.
  const int col = day >= ws_.period.p_x1 && day <= ws_.period.p_x2 ? kFixedColumns + day - ws_.period.p_x1 : ws_.Col;
  SelectCell(row, col);
}

void TPuantageForm::reject() {
  if (edSearch->isVisible()) {  // Esc in the search box only closes the box
    CloseSearch();
    return;
  }
  // A failed or refused save keeps the window open.
  if (!SaveAllBeforeClose(e_.io)) return;
  QDialog::reject();
}

}  // namespace dersova
