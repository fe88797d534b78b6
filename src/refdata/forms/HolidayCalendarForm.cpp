/*
 * Builds the read-only holiday dialog: a fixed-size calendar grid whose cells come from
 * CalendarCell, beside a legend grid filled once from FillHolidayLegendView. Each exec first runs
 * Open. Open collects the holiday days from the teachers again and gives the calendar a callback
 * that reads them, so every showing reflects current data.
 */
#include "refdata/forms/HolidayCalendarForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "refdata/forms/FormParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/CellGrid.h"
#include "widgets/ViewGrid.h"

namespace dersova {

THolidayCalendarForm::THolidayCalendarForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("HolidayCalendarForm");
  setWindowTitle("RESMİ BAYRAM VE TATİLLER");

  // Month names are row 0 of the calendar itself, so the grid has no header row.
  calendar_ = new CellGrid(this, CellGrid::Table::WithoutHeader);
  calendar_->setObjectName("CalendarGrid");
  // Single cells are selected, and SetFrameSelection marks the chosen day with a red frame instead
  // of selection colours.
  calendar_->setSelectionBehavior(QAbstractItemView::SelectItems);
  calendar_->SetFrameSelection(kCalendarRed);
  QFont f("Calibri", 8);
  calendar_->setFont(f);
  // The minimum first: a default below the current minimum would be raised to it.
  calendar_->verticalHeader()->setMinimumSectionSize(kCalendarRowHeight);
  calendar_->verticalHeader()->setDefaultSectionSize(kCalendarRowHeight);
  calendar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  calendar_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Scroll bars are off and the size is exactly columns × column width and rows × row height, plus
  // 4 for the frame, so the whole year shows at once.
  calendar_->setFixedSize(kCalendarColumns * kCalendarColumnWidth + 4, kCalendarRows * kCalendarRowHeight + 4);

  legend_ = new ViewGrid(this);
  legend_->setObjectName("LegendGrid");
  FillHolidayLegendView(legendView_);
  // The legend view is filled only here, once; Open just repaints it.
  legend_->SetView(&legendView_, &io_, 3);
  for (int c = 0; c < 3; ++c) legend_->setColumnWidth(c, kLegendWidths[c]);
  legend_->setFixedWidth(GridWidth(kLegendWidths, 3));

  auto* close = MakeButton(this, "btnClose", "Kapat");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* side = new QVBoxLayout;
  side->addWidget(legend_, 1);
  side->addWidget(close, 0, Qt::AlignRight);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(calendar_, 0, Qt::AlignTop);
  layout->addLayout(side);
  resize(calendar_->width() + legend_->width() + 40, calendar_->height() + 24);
}

void THolidayCalendarForm::Open() {
  days_ = CollectHolidayDays(io_.Teachers);
  const int eduYear = io_.EduYear(), base = io_.TermBaseDate;
  calendar_->SetCells(
      [this, eduYear, base](int row, int col, bool selected, bool) {
        return CalendarCell(io_.Options, eduYear, base, days_, row, col, selected);
      },
      kCalendarRows, std::vector<int>(kCalendarColumns, kCalendarColumnWidth));
  // Row 0 holds the month names, so the cursor starts on row 1 of the first column.
  calendar_->SetCurrentCell(1, 0);
  legend_->Refresh();
}

int THolidayCalendarForm::exec() {
  Open();
  return QDialog::exec();
}

// The grids read this form's members: cut them loose before the members go.
THolidayCalendarForm::~THolidayCalendarForm() { ReleaseGrids(this); }

}  // namespace dersova
