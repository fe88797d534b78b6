/*
 * Holds two dialogs. The month picker lists the term's months in a ViewGrid and, on OK, lets
 * ChooseMonth make the selected one current; its io_ is set only while Run is inside exec. The
 * timesheet view drives three CellGrids (fixed columns, scrolling days, summaries) from one
 * TPuanView through cell callbacks, with the status checkboxes and the school text editing the
 * view's filter and rebuilding the rows at once. Its buttons hand the listed teachers and the
 * view's first and last day to actions connected from outside; Prepare or Run opens the view,
 * closing the dialog closes it again.
 */
#include "workspace/forms/PuanViewForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "store/Calendar.h"
#include "widgets/FormHelpers.h"
#include "widgets/CellGrid.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

}  // namespace

// ---- AY SEÇİMİ -----------------------------------------------------------------

TMonthDlgForm::TMonthDlgForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TMonthDlgForm");
  setWindowTitle("AY SEÇİMİ");
  setFixedSize(420, 400);
  Grid = new ViewGrid(this);
  Grid->setObjectName("Grid");
  btnOk = NamedButton(this, "Tamam", "btnOk");
  btnOk->setDefault(true);  // Enter chooses the selected month
  btnCancel = NamedButton(this, "İptal", "btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Grid, 1);
  v->addLayout(buttons);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // OK needs an io_, set only while Run is in exec, a row within 1..RowCount and a successful
  // ChooseMonth; otherwise the dialog stays open.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    const int row = Grid->CurrentGridRow();
    if (io_ && row >= 1 && row <= view_.RowCount && ChooseMonth(*io_, view_.Rows[row])) accept();
  });
  // A double-click goes through the same checks as OK.
  connect(Grid, &QAbstractItemView::doubleClicked, btnOk, &QPushButton::click);
}

bool TMonthDlgForm::Run(TIOObj& io) {
  io_ = &io;
  // The month list is rebuilt from io.Months on every run, so months changed since the last run
  // show.
  view_ = MonthChoiceView(io.Months);
  Grid->SetView(&view_, &io, kMonthChoiceColumns);
  const int widths[] = {35, 150, 95, 95};
  for (int c = 0; c < kMonthChoiceColumns; ++c) Grid->setColumnWidth(c, widths[c]);
  // Row 1 is taken first, then the current month's row when RowOfNumber finds it; 0 means the
  // month is not listed.
  Grid->SetCurrentGridRow(1);
  if (const int r = RowOfNumber(view_, io.CurrentMonthNo)) Grid->SetCurrentGridRow(r);
  // An empty list leaves OK disabled, so only cancelling closes the dialog.
  btnOk->setEnabled(view_.RowCount > 0);
  Grid->setFocus();
  const bool chosen = exec() == QDialog::Accepted;
  // Cleared after exec so OK cannot reach an io once Run has returned.
  io_ = nullptr;
  return chosen;
}

// ---- Timesheet view --------------------------------------------------------------

TPuanViewForm::TPuanViewForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e), view_(e) {
  setObjectName("TPuanViewForm");
  setWindowTitle("PUANTAJ");

  auto* top = new QHBoxLayout;
  const char* statuses[] = {"Kadrolu", "Ücretli", "Görevli", "Sözleşmeli"};
  for (int i = 0; i < 4; ++i) {
    cbStatus[i] = new QCheckBox(statuses[i], this);
    cbStatus[i]->setObjectName(QString("cbStatus%1").arg(i + 1));
    // Checkbox i drives filter.status[i + 1], whose status numbers start at 1, Kadrolu being 1;
    // each box starts from the filter's current value.
    cbStatus[i]->setChecked(view_.filter.status[i + 1]);
    top->addWidget(cbStatus[i]);
    // Every toggle changes the filter and rebuilds the listed rows at once.
    connect(cbStatus[i], &QCheckBox::toggled, this, [this, i](bool on) {
      view_.filter.status[i + 1] = on;
      Rebuild();
    });
  }
  top->addSpacing(12);
  top->addWidget(new QLabel("Açıklama", this));
  edSchool = new QLineEdit(this);
  edSchool->setObjectName("edSchool");
  edSchool->setMaxLength(10);
  edSchool->setFixedWidth(110);
  // Compared with the school text as stored: upper-casing what is typed would hide
  // the teachers whose school text has lower-case letters.
  top->addWidget(edSchool);
  // Each typed change, character by character, narrows or widens the list immediately.
  connect(edSchool, &QLineEdit::textChanged, this, [this](const QString& t) {
    view_.filter.school = S(t);
    Rebuild();
  });
  top->addStretch();
  edMonth = ReadOnlyField(this, "edMonth", 150);
  edFirst = ReadOnlyField(this, "edFirst", 90);
  edLast = ReadOnlyField(this, "edLast", 90);
  top->addWidget(edMonth);
  top->addWidget(edFirst);
  top->addWidget(edLast);
  top->addSpacing(12);
  lbCount = new QLabel(this);
  lbCount->setObjectName("lbCount");
  QFont bold = lbCount->font();
  bold.setBold(true);
  lbCount->setFont(bold);
  lbCount->setToolTip("Listelenen öğretmenler / bu ay ek dersi olan bütün öğretmenler");
  top->addWidget(lbCount);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  btnPrint = NamedButton(this, "Yazdır", "btnPrint");
  btnKbs = NamedButton(this, "KBS", "btnKbs");
  btnStatement = NamedButton(this, "Öğretmen Bildirimi", "btnStatement");
  auto* filterBtn = NamedButton(this, "Filtrele", "btnFilter");
  auto* lookBtn = NamedButton(this, "Görünüm", "btnLook");
  auto* helpBtn = NamedButton(this, "Yardım", "btnHelp");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  for (auto* b : {btnPrint, btnKbs, btnStatement, filterBtn, lookBtn, helpBtn}) bottom->addWidget(b);
  bottom->addStretch();
  bottom->addWidget(btnClose);

  Fixed = new CellGrid(this);
  Fixed->setObjectName("ViewGridFixed");
  Fixed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Fixed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Days = new CellGrid(this);
  Days->setObjectName("ViewGrid");
  Days->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Summary = new CellGrid(this);
  Summary->setObjectName("SummaryGrid");
  // The two summary columns (50 + 60, set in Configure) plus 20 pixels.
  Summary->setFixedWidth(2 + 50 + 60 + 18);
  Summary->setFocusPolicy(Qt::NoFocus);
  for (CellGrid* g : {Fixed, Days, Summary}) g->horizontalHeader()->setFixedHeight(24);
  Summary->verticalHeader()->setDefaultSectionSize(20);
  // The two vertical scroll bars follow each other; QScrollBar::setValue emits only on a change,
  // so the pair does not loop.
  connect(Days->verticalScrollBar(), &QScrollBar::valueChanged, Fixed->verticalScrollBar(), &QScrollBar::setValue);
  connect(Fixed->verticalScrollBar(), &QScrollBar::valueChanged, Days->verticalScrollBar(), &QScrollBar::setValue);
  auto* grids = new QHBoxLayout;
  grids->setSpacing(0);
  grids->addWidget(Fixed);
  grids->addWidget(Days, 1);
  grids->addSpacing(6);
  grids->addWidget(Summary);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 6, 6, 6);
  v->addLayout(top);
  v->addLayout(grids, 1);
  v->addLayout(bottom);

  // The day grid shows only the columns after the fixed ones, so its column index is shifted by
  // kFixedColumns to the view's own column number.
  connect(Days, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { SelectColumn(i.column() + kFixedColumns); });
  connect(Days->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { SelectColumn(c + kFixedColumns); });
  // Printing and the statement save all data before their actions read it; with no connected
  // action the user is told it is not ready.
  connect(btnPrint, &QPushButton::clicked, this, [this] {
    SaveAllOrWarn(e_.io);
    if (PrintAction)
      PrintAction(this, view_.rows, view_.x1, view_.x2);
    else
      SayNotReady();
  });
  connect(btnKbs, &QPushButton::clicked, this, [this] {
    if (KbsAction)
      KbsAction(this, view_.rows, view_.x1, view_.x2);
    else
      SayNotReady();
  });
  connect(btnStatement, &QPushButton::clicked, this, [this] {
    SaveAllOrWarn(e_.io);
    if (StatementAction)
      StatementAction(this, view_.rows, SelectedTeacher(), view_.x1, view_.x2);
    else
      SayNotReady();
  });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  FitLargeWindow(this, {1260, 740}, {900, 500});
}

// The grids may still ask for cells while the form's members go.
TPuanViewForm::~TPuanViewForm() {
  // Emptying the three models stops them calling view_ once the members are destroyed; Qt deletes
  // the grids only later, with the other children.
  for (CellGrid* g : {Fixed, Days, Summary}) g->Model()->Set(0, 0, 0, nullptr);
}

bool TPuanViewForm::Prepare(const Workspace& ws) {
  // The month fields are filled even when Open fails; Run then closes the view and warns.
  const bool ok = view_.Open(ws.rows, ws.defLists);
  const MonthType* m = e_.io.Months.Find(e_.io.CurrentMonthNo);
  edMonth->setText(m ? Q(m->Name.Get()) : QString());
  // Index 0 of PeriodStart and PeriodEnd is shown as the first and last dates.
  edFirst->setText(Q(DayToDate(e_.io.Options.PeriodStart[0])));
  edLast->setText(Q(DayToDate(e_.io.Options.PeriodEnd[0])));
  Configure();
  return ok;
}

int TPuanViewForm::Run(const Workspace& ws) {
  // A view that failed to open is closed before the warning, and the dialog is never shown.
  if (!Prepare(ws)) {
    view_.Close();
    ShowWarning("Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın tarihlerini düzeltiniz.");
    return QDialog::Rejected;
  }
  Days->setFocus();
  return exec();
}

void TPuanViewForm::Configure() {
  lbCount->setText(Q(view_.CountText()));
  const int rows = static_cast<int>(view_.rows.size());
  // All three grids read the view through callbacks, so later changes need only a Repaint or, when
  // counts change, another Configure.
  Fixed->Model()->Set(rows, kFixedColumns, 0, [this](int r, int c) { return view_.Cell(r, c); });
  Days->Model()->Set(rows, view_.ColumnCount() - kFixedColumns, kFixedColumns,
                     [this](int r, int c) { return view_.Cell(r, c); });
  Summary->Model()->Set(static_cast<int>(view_.summary.size()), 2, 0,
                        [this](int r, int c) { return view_.SummaryCell(r, c); });
  // 34 + 170 + 70 + 62 = 336; with 2 more pixels the fixed part is 338 wide.
  const int widths[kFixedColumns] = {34, 170, 70, 62};
  int fixedWidth = 2;
  for (int c = 0; c < kFixedColumns; ++c) {
    Fixed->setColumnWidth(c, widths[c]);
    fixedWidth += widths[c];
  }
  Fixed->setFixedWidth(fixedWidth);
  // Day columns are 26 wide; the columns after them, up to ColumnCount, are 44.
  for (int c = 0; c < view_.ColumnCount() - kFixedColumns; ++c)
    Days->setColumnWidth(c, c < view_.DayColumns() ? 26 : 44);
  Summary->setColumnWidth(0, 50);
  Summary->setColumnWidth(1, 60);
  // Each row is 20 pixels per entry in its definition list, at least one line: three entries give
  // 60. Both parts get the same height so every name stays level with its figures.
  for (int r = 0; r < rows; ++r) {
    const size_t n = view_.defLists[r].size();
    const int h = 20 * (n == 0 ? 1 : static_cast<int>(n));
    Fixed->setRowHeight(r, h);
    Days->setRowHeight(r, h);
  }
}

// The day grid's current cell wins; the fixed grid is asked only when the day grid has none. Rows
// here index view_.rows from 0, and an out-of-range row gives 0.
int TPuanViewForm::SelectedTeacher() const {
  QModelIndex i = Days->currentIndex();
  if (!i.isValid()) i = Fixed->currentIndex();
  const int row = i.isValid() ? i.row() : -1;
  return row >= 0 && row < static_cast<int>(view_.rows.size()) ? view_.rows[row] : 0;
}

void TPuanViewForm::Rebuild() {
  view_.Rebuild();
  Configure();
}

// The selected column is held by the view, which every cell callback reads, so a repaint of both
// parts is enough.
void TPuanViewForm::SelectColumn(int col) {
  view_.SelectColumn(col);
  Fixed->Model()->Repaint();
  Days->Model()->Repaint();
}

// Kapat and Esc both come here, so the view is always closed before the dialog.
void TPuanViewForm::reject() {
  view_.Close();
  QDialog::reject();
}

// The grids read this form's members: cut them loose before the members go.
TMonthDlgForm::~TMonthDlgForm() { ReleaseGrids(this); }

}  // namespace dersova
