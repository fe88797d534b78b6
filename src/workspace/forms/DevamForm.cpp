/*
 * Runs the whole-day absence dialog over one TDevamObj (a_), which holds the selected teacher, the
 * selected day, the book date and the teacher view. The calendar and count grids draw every cell
 * through callbacks that read a_.TeacherNo when they paint, so a change of teacher needs only a
 * refresh, while the teacher list is bound once to a_.view. Selecting a teacher or a calendar cell
 * hands the choice to a_ and repaints; F-keys and Delete on the calendar record or erase an
 * absence. Prepare must run before the dialog is shown, as Open does, and both books and closing
 * save all data first.
 */
#include "workspace/forms/DevamForm.h"

#include "store/HourWatch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "refdata/HolidayCalendar.h"
#include "widgets/CellGrid.h"
#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"

namespace dersova {

namespace {

// Nine widths summing to 394 (70 + 7 × 40 + 44); with the 4 extra pixels below, the count grid is
// 398 wide.
constexpr int kCountWidths[kCountColumns] = {70, 40, 40, 40, 40, 40, 40, 40, 44};
constexpr int kCountRowHeight = 18;
// 35 + 120 + 190 = 345; the teacher list is made 22 pixels wider than these three columns.
constexpr int kTeacherWidths[3] = {35, 120, 190};

int Sum(const int* w, int n) {
  int s = 0;
  for (int i = 0; i < n; ++i) s += w[i];
  return s;
}

}  // namespace

// a_ is built over the same engine here but holds nothing until Prepare opens it.
TDevamForm::TDevamForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e), a_(e) {
  setObjectName("TDevamForm");
  setWindowTitle("DEVAMSIZLIK");

  // Month names are row 0 of the calendar itself, as in the holiday calendar.
  Calendar = new CellGrid(this, CellGrid::Table::WithoutHeader);
  Calendar->setObjectName("CalendarGrid");
  Calendar->setSelectionBehavior(QAbstractItemView::SelectItems);
  Calendar->SetFrameSelection(kCalendarRed);
  Calendar->setFont(QFont("Calibri", 8));
  Calendar->verticalHeader()->setMinimumSectionSize(kCalendarRowHeight);
  Calendar->verticalHeader()->setDefaultSectionSize(kCalendarRowHeight);
  Calendar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Calendar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both scroll bars are off, so the grid is sized to show every calendar row and column at once,
  // plus 4 pixels.
  Calendar->setFixedSize(kCalendarColumns * kCalendarColumnWidth + 4, kCalendarRows * kCalendarRowHeight + 4);
  // The fourth callback argument is ignored; only the cell's position and whether it is selected
  // reach AbsenceCalendarCell.
  Calendar->SetCells([this](int row, int col, bool selected,
                            bool) { return AbsenceCalendarCell(e_, a_.TeacherNo, row, col, selected); },
                     kCalendarRows, std::vector<int>(kCalendarColumns, kCalendarColumnWidth));
  // Keys the handler returns false for, anything but F1–F12 and Delete, go on to the grid's own
  // key handling.
  Calendar->KeyHandler = [this](QKeyEvent* k) { return CalendarKey(k); };

  Counts = new CellGrid(this, CellGrid::Table::WithoutHeader);
  Counts->setObjectName("CountGrid");
  Counts->setFont(QFont("Calibri", 9));
  // The count grid takes no focus and no selection: it only shows what AbsenceCountCell gives for
  // a_.TeacherNo, and is refreshed after each change.
  Counts->setFocusPolicy(Qt::NoFocus);
  Counts->setSelectionMode(QAbstractItemView::NoSelection);
  Counts->verticalHeader()->setMinimumSectionSize(kCountRowHeight);
  Counts->verticalHeader()->setDefaultSectionSize(kCountRowHeight);
  Counts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Counts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Counts->setFixedSize(Sum(kCountWidths, kCountColumns) + 4, kCountRows * kCountRowHeight + 4);
  Counts->SetCells([this](int row, int col, bool, bool) { return AbsenceCountCell(e_, a_.TeacherNo, row, col); },
                   kCountRows, std::vector<int>(kCountWidths, kCountWidths + kCountColumns));

  Teachers = new ViewGrid(this);
  Teachers->setObjectName("TeacherGrid");
  Teachers->setFixedWidth(Sum(kTeacherWidths, 3) + 22);
  // Bound once: the view is a member whose rows each opening refills.
  Teachers->SetView(&a_.view, &e_.io, 3);
  for (int c = 0; c < 3; ++c) Teachers->setColumnWidth(c, kTeacherWidths[c]);
  // Moving in the teacher list changes the teacher whose absences the calendar and the counts
  // show.
  connect(Teachers->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TeacherChanged(); });

  btnMonthly = NamedButton(this, "Aylık Devamsızlık Defteri", "btnMonthly");
  btnYearly = NamedButton(this, "Yıllık Devamsızlık Defteri", "btnYearly");
  btnClose = NamedButton(this, "Kapat", "btnClose");

  auto* side = new QVBoxLayout;
  side->addWidget(Counts);
  side->addWidget(Teachers, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnMonthly);
  buttons->addWidget(btnYearly);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  side->addLayout(buttons);
  auto* body = new QHBoxLayout;
  body->addWidget(Calendar, 0, Qt::AlignTop);
  body->addLayout(side, 1);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar");
  status->setSizeGripEnabled(false);
  for (const std::string& s : AbsenceStatusTexts()) status->addWidget(new QLabel(Q(s), status));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 2);
  root->addLayout(body, 1);
  root->addWidget(status);
  // The window is fixed to the two grids' sizes plus room for margins, the side layout and the
  // status bar, so it never resizes.
  setFixedSize(Calendar->width() + Counts->width() + 30, Calendar->height() + 52);

  connect(Calendar->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { CalendarCellChanged(); });
  // Both books go through RunBook, so the data is saved before they read it; the yearly book runs
  // only when e_.Teacher finds the selected teacher number.
  connect(btnMonthly, &QPushButton::clicked, this, [this] {
    RunBook([this] {
      if (MonthlyBookAction) MonthlyBookAction(this, a_.BookDate);
    });
  });
  connect(btnYearly, &QPushButton::clicked, this, [this] {
    RunBook([this] {
      if (YearlyBookAction && e_.Teacher(a_.TeacherNo)) YearlyBookAction(this, a_.TeacherNo);
    });
  });
  connect(btnClose, &QPushButton::clicked, this, &TDevamForm::reject);
}

// Qt deletes the grids after this destructor and after a_ is gone; emptying their cell callbacks
// first keeps them from calling lambdas that read a_ and e_ during teardown.
TDevamForm::~TDevamForm() {
  Calendar->SetCells(nullptr, 0, {});
  Counts->SetCells(nullptr, 0, {});
}

void TDevamForm::Prepare() {
  a_.Open();
  Teachers->Refresh();
  // Grid rows count from 1, so row 1 is the first teacher.
  Teachers->SetCurrentGridRow(1);
  // The calendar opens on the book's date: the current pay month.
  int col = 0, row = 1;
  // The start position is column 0, row 1, the row under the month names; CellOfDate moves it to
  // the book date.
  a_.CellOfDate(a_.BookDate, col, row);
  Calendar->SetCurrentCell(row, col);
  // Called directly so a_ takes the positioned day before the counts are drawn.
  CalendarCellChanged();
  Counts->Refresh();
  // The yearly book needs a teacher, so its button is enabled only when a_ holds a teacher number.
  btnYearly->setEnabled(a_.TeacherNo != 0);
}

int TDevamForm::Open() {
  Prepare();
  Calendar->setFocus();
  return exec();
}

void TDevamForm::CalendarCellChanged() {
  a_.SelectDay(Calendar->CurrentColumn(), Calendar->CurrentGridRow());
}

void TDevamForm::TeacherChanged() {
  const int row = Teachers->CurrentGridRow();
  // Only rows 1..RowCount hold teachers; any other row leaves a_ on its previous teacher, yet the
  // grids still repaint.
  if (row >= 1 && row <= a_.view.RowCount) a_.SelectTeacher(a_.view.Rows[row]);
  // The calendar's current cell is passed again so a_ takes the selected day together with the new
  // teacher.
  CalendarCellChanged();
  Calendar->Refresh();
  Counts->Refresh();
}

bool TDevamForm::CalendarKey(QKeyEvent* k) {
  const int key = k->key();
  int kind = -1;
  // F1..F12 become 1..12 before the lookup, so F2 is looked up as 2. Delete is kind 0, which
  // erases; -1 means the key is not an absence key.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) kind = AbsenceKindOfFunctionKey(key - Qt::Key_F1 + 1);
  if (key == Qt::Key_Delete) kind = 0;
  // Returning false leaves the key to the grid.
  if (kind < 0) return false;
  bool changed = false;
  {
    // The watch is scoped to this block so it finishes before the grids repaint; its label names
    // an erase for kind 0 and an entry otherwise.
    HourWatch watch(e_.io);
    watch.Teacher(a_.TeacherNo);
    changed = a_.Key(kind);
    watch.Finish(kind == 0 ? "Devamsızlık Silme" : "Devamsızlık Girişi");
  }
  // Only a change repaints, but the key is consumed either way.
  if (changed) {
    Calendar->Refresh();
    Counts->Refresh();
  }
  return true;
}

void TDevamForm::RunBook(const std::function<void()>& book) {
  // The books read the term as saved, and a crash in them loses no mark.
  SaveAllOrWarn(e_.io);
  book();
  Calendar->setFocus();
}

void TDevamForm::reject() {
  // Every route that rejects, Esc and Kapat included, saves before the dialog closes.
  SaveAllOrWarn(e_.io);
  QDialog::reject();
}

}  // namespace dersova
