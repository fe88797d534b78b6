/*
 * Shows a table view of the core through Qt's model/view classes. ViewGridModel answers row and
 * column counts and plain text, while ViewGridDelegate and ViewGridHeader ask ViewCell for
 * coloured CellContent and paint it with PaintContentCell. Grid row 0 of the core is the header,
 * so model row r is grid row r + 1 throughout. The model holds only pointers to the view and
 * store, which is why SetView(nullptr, nullptr, 0) detaches it before they go away.
 */
#include "widgets/ViewGrid.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/QtText.h"

namespace dersova {

// The low byte is red: 0x0000FF gives red 255, and 0xFF0000 gives blue 255.
QColor ColorOf(Integer bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

ViewGridModel::ViewGridModel(QObject* parent, const TViewObj* view, const TIOObj* io, int columns)
    : QAbstractTableModel(parent), view_(view), io_(io), columns_(columns) {}

int ViewGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !view_) return 0;
  return GridRowCount(view_->RowCount) - 1;  // the header row is the QHeaderView
}

int ViewGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ViewGridModel::data(const QModelIndex& index, int role) const {
  if (!view_ || !io_ || !index.isValid()) return {};
  // Only display and accessible text are answered; colours come from the delegate's paint, not
  // from model roles.
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  return Q(ViewCell(*view_, *io_, index.row() + 1, index.column(), false, false).text);
}

QVariant ViewGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole || !view_ || !io_) return {};
  return Q(ViewCell(*view_, *io_, 0, section, false, false).text);
}

// An empty reset makes attached views read the counts and cells again after the data changed.
void ViewGridModel::Reset() {
  beginResetModel();
  endResetModel();
}

void ViewGridModel::SetColumns(int columns) {
  beginResetModel();
  columns_ = columns;
  endResetModel();
}

void PaintContentCell(QPainter* p, const QRect& rect, const CellContent& c) {
  p->save();
  p->fillRect(rect, ColorOf(c.back));
  if (!c.text.empty()) {
    p->setPen(ColorOf(c.fore));
    const QFontMetrics fm = p->fontMetrics();
    QString text = Q(c.text);
    // Centred text takes its offset from HeaderXOffset; every other alignment uses c.x as given.
    const int x = c.align == CellAlign::Center ? HeaderXOffset(rect.width(), fm.horizontalAdvance(text)) : c.x;
    // A long name or branch is cut visibly, not silently; the tool tip holds the rest.
    if (const int room = rect.width() - x - 2; c.align != CellAlign::Center && fm.horizontalAdvance(text) > room)
      text = fm.elidedText(text, Qt::ElideRight, room);
    // The clip keeps text from spilling into the next cell.
    p->setClipRect(rect);
    // c.y plus the ascent gives the baseline, so c.y is the top of the text.
    p->drawText(rect.left() + x, rect.top() + c.y + fm.ascent(), text);
  }
  p->restore();
}

bool ShowCutTextTip(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                    const QModelIndex& index) {
  if (!e || e->type() != QEvent::ToolTip || !view || !index.isValid()) return false;
  const QString text = index.data(Qt::DisplayRole).toString();
  const QFontMetrics fm(option.font);
  bool cut = false;
  // Display text may hold several lines; the text counts as cut when any single line is wider than
  // the cell less 6 px.
  for (const QString& line : text.split('\n')) cut = cut || fm.horizontalAdvance(line) > option.rect.width() - 6;
  if (cut)
    QToolTip::showText(e->globalPos(), text, view->viewport(), option.rect);
  else
    QToolTip::hideText();
  // True is returned even when no tip is shown, so the default tool-tip handling does not run;
  // hideText clears a tip left from another cell.
  return true;
}

void ViewGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const ViewGridModel*>(index.model());
  // A detached model paints nothing, so the cell stays blank.
  if (!model || !model->View() || !model->Store()) return;
  const bool selected = option.state & QStyle::State_Selected;
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const bool focused = view && view->hasFocus();
  const CellContent c = ViewCell(*model->View(), *model->Store(), index.row() + 1, index.column(), selected, focused);
  p->setFont(option.font);
  PaintContentCell(p, option.rect, c);
  // State_HasFocus marks the current cell, while focused is the whole grid's focus; the dotted
  // frame needs both.
  if ((option.state & QStyle::State_HasFocus) && focused) {
    QPen pen(ColorOf(c.fore), 1, Qt::DotLine);
    p->save();
    p->setPen(pen);
    // The adjustment keeps the frame inside the cell's grid lines.
    p->drawRect(option.rect.adjusted(1, 1, -2, -2));
    p->restore();
  }
}

ViewGridHeader::ViewGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setHighlightSections(false);
}

void ViewGridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  const auto* m = qobject_cast<const ViewGridModel*>(model());
  if (!m || !m->View() || !m->Store()) return;
  const CellContent c = ViewCell(*m->View(), *m->Store(), 0, logicalIndex, false, false);
  p->setFont(font());
  PaintContentCell(p, rect, c);
  // The grid line of the fixed row.
  p->save();
  // The header draws its own right and bottom lines in the grid-line grey that StyleGrid sets for
  // the table body.
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawLine(rect.topRight(), rect.bottomRight());
  p->drawLine(rect.bottomLeft(), rect.bottomRight());
  p->restore();
}

ViewGrid::ViewGrid(QWidget* parent) : QTableView(parent) {
  setHorizontalHeader(new ViewGridHeader(this));
  setItemDelegate(new ViewGridDelegate(this));
  // StyleGrid runs after setHorizontalHeader, so the font and fixed height reach this header.
  StyleGrid(this, 9);
}

void ViewGrid::SetView(const TViewObj* view, const TIOObj* io, int columns) {
  auto* old = model_;
  // The new model is set before the old one is deleted, so the view never points at a deleted
  // model; view and io are not owned.
  model_ = new ViewGridModel(this, view, io, columns);
  setModel(model_);
  delete old;
}

void ViewGrid::Refresh() {
  if (!model_) return;
  const int row = CurrentGridRow();
  model_->Reset();
  // Example: current row 12 with 10 rows after the reset becomes 10; with no current row (0)
  // nothing is selected again.
  if (row > 0) SetCurrentGridRow(std::min(row, model_->rowCount()));
}

int ViewGrid::CurrentGridRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? i.row() + 1 : 0;
}

void ViewGrid::SetCurrentGridRow(int row) {
  if (!model_ || row < 1 || row > model_->rowCount()) return;
  // The current column is kept; without a current cell the row is entered at column 0.
  const int col = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(model_->index(row - 1, col));
}

void ViewGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  viewport()->update();  // the selection colours depend on the focus
}

void ViewGrid::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  viewport()->update();
}

void StyleGrid(QTableView* grid, int fontSize) {
  grid->setShowGrid(true);
  grid->setGridStyle(Qt::SolidLine);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setWordWrap(false);
  QFont f("Arial", fontSize);
  f.setBold(false);
  f.setItalic(false);
  grid->setFont(f);
  grid->horizontalHeader()->setFont(f);
  grid->verticalHeader()->hide();
  // The same height, font height plus 6, is used for the data rows and the header, so the header
  // matches the rows.
  const int rowHeight = QFontMetrics(f).height() + 6;
  grid->verticalHeader()->setDefaultSectionSize(rowHeight);
  grid->verticalHeader()->setMinimumSectionSize(rowHeight);
  grid->horizontalHeader()->setFixedHeight(rowHeight);
  grid->setStyleSheet("QTableView { gridline-color: #808080; }");
}

}  // namespace dersova
