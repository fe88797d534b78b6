/*
 * Shows a table whose every cell, header included, is produced on demand by one callback. The
 * model knows only the row and column counts and asks the grid's Cell for text. The delegate asks
 * Cell for colours and offsets when painting each body cell, and the header view asks it for core
 * row 0. When the grid has a header row, model row r is core row r + 1; GridRow, the delegate,
 * SetCurrentCell and the CurrentRowChanged signal all apply this mapping. SetCells must come
 * before any current-cell call, since the model has no rows until then.
 */
#include "refdata/forms/ContentGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>

#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"

namespace dersova {

// Holds only the row and column counts; every text comes back through the grid's callback, so a
// data change needs a repaint, not a model update.
class ContentGrid::Model : public QAbstractTableModel {
 public:
  Model(ContentGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    // Text for display and accessibility is fetched as an unselected, unfocused cell, after the
    // model row is shifted to the core row.
    return Q(grid_->Cell(GridRow(index.row()), index.column(), false, false).text);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || !grid_->HasHeaderRow()) return {};
    // Header titles are core row 0, the row the model leaves out when the grid has a header.
    return Q(grid_->Cell(0, section, false, false).text);
  }
  void Set(int rows, int cols) {
    // A full reset rather than row inserts: the view drops its current index and re-reads both
    // counts.
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    endResetModel();
  }
  // With a header row, model row 0 is core row 1, so model row 4 gives core row 5; without one the
  // two numbers are equal.
  int GridRow(int modelRow) const { return grid_->HasHeaderRow() ? modelRow + 1 : modelRow; }

 private:
  ContentGrid* grid_;
  int rows_ = 0, cols_ = 0;
};

namespace {

// Fills the cell background, then draws the text at the core's offsets. A centred cell takes its x
// from HeaderXOffset and the measured text width instead of c.x. The clip keeps long text inside
// its own cell.
void DrawCell(QPainter* p, const QRect& rect, const CellContent& c) {
  p->save();
  p->fillRect(rect, ColorOf(c.back));
  if (!c.text.empty()) {
    p->setPen(ColorOf(c.fore));
    const QFontMetrics fm = p->fontMetrics();
    const QString text = Q(c.text);
    const int x = c.align == CellAlign::Center ? HeaderXOffset(rect.width(), fm.horizontalAdvance(text)) : c.x;
    p->setClipRect(rect);
    // c.y is the top of the text, so the font ascent is added to reach the baseline that drawText
    // expects.
    p->drawText(rect.left() + x, rect.top() + c.y + fm.ascent(), text);
  }
  p->restore();
}

class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(ContentGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool focused = grid_->hasFocus();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const int row = grid_->HasHeaderRow() ? index.row() + 1 : index.row();
    // In frame mode the core is told the cell is unselected, so it keeps its normal colours and
    // only the frame drawn below marks it.
    const CellContent c = grid_->Cell(row, index.column(), selected && !grid_->FrameSelection(), focused);
    p->setFont(option.font);
    DrawCell(p, option.rect, c);
    if (selected && grid_->FrameSelection()) {
      p->save();
      p->setPen(QPen(ColorOf(grid_->FrameColor()), 2));
      // A 2-pixel pen on a rect inset by one pixel keeps the whole frame inside the cell.
      p->drawRect(option.rect.adjusted(1, 1, -1, -1));
      p->restore();
    }
  }

 private:
  ContentGrid* grid_;
};

class CellHeader : public QHeaderView {
 public:
  // Sections are neither clickable nor highlighted: the header is only drawn.
  CellHeader(ContentGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(false);
    setHighlightSections(false);
  }

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override {
    p->setFont(font());
    // Each section paints core row 0 through the same DrawCell as the body, then adds grey right
    // and bottom edges.
    DrawCell(p, rect, grid_->Cell(0, logicalIndex, false, false));
    p->save();
    p->setPen(QColor(0x80, 0x80, 0x80));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    p->restore();
  }

 private:
  ContentGrid* grid_;
};

}  // namespace

ContentGrid::ContentGrid(QWidget* parent, bool headerRow) : QTableView(parent), headerRow_(headerRow) {
  setHorizontalHeader(new CellHeader(this));
  setItemDelegate(new CellDelegate(this));
  StyleGrid(this, 9);
  // Without a header row, core row 0 is an ordinary table row, so the header view is hidden.
  if (!headerRow_) horizontalHeader()->hide();
  model_ = new Model(this);
  setModel(model_);
  // selectionModel() exists only after setModel, so this connection must follow it; the signal
  // carries the core row, not the model row.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            if (cur.isValid()) emit CurrentRowChanged(model_->GridRow(cur.row()));
          });
}

CellContent ContentGrid::Cell(int row, int col, bool selected, bool focused) const {
  // An empty CellContent until SetCells supplies a callback.
  return fn_ ? fn_(row, col, selected, focused) : CellContent{};
}

void ContentGrid::SetCells(CellFn fn, int dataRows, const std::vector<int>& widths) {
  fn_ = std::move(fn);
  // The header row is not a model row, so it is taken off the core's row count; the column count
  // is the number of widths given.
  model_->Set(headerRow_ ? GridRowCount(dataRows) - 1 : dataRows, static_cast<int>(widths.size()));
  for (size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c), widths[c]);
}

void ContentGrid::SetDataRows(int dataRows) {
  // The current cell is read before the reset, which clears it, and put back afterwards. With a
  // header row, 0 means there was none, so nothing is restored. A row that no longer exists is
  // ignored by SetCurrentCell.
  const int row = CurrentGridRow(), col = CurrentColumn();
  model_->Set(headerRow_ ? GridRowCount(dataRows) - 1 : dataRows, model_->columnCount());
  if (row > 0 || !headerRow_) SetCurrentCell(row, col);
}

void ContentGrid::Refresh() { viewport()->update(); }

int ContentGrid::CurrentGridRow() const {
  const QModelIndex i = currentIndex();
  // Returns 0 when nothing is current; with a header row no data row has that number.
  return i.isValid() ? model_->GridRow(i.row()) : 0;
}

int ContentGrid::CurrentColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void ContentGrid::SetCurrentGridRow(int row) { SetCurrentCell(row, CurrentColumn()); }

void ContentGrid::SetCurrentCell(int row, int col) {
  const int modelRow = headerRow_ ? row - 1 : row;
  // Out-of-range cells, including core row 0 when it is the header, are ignored silently, and the
  // current cell stays as it was.
  if (modelRow < 0 || modelRow >= model_->rowCount() || col < 0 || col >= model_->columnCount()) return;
  setCurrentIndex(model_->index(modelRow, col));
}

// Every cell's colours depend on the grid's focus, so the whole viewport is repainted, not only
// the current cell.
void ContentGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  viewport()->update();
}

void ContentGrid::focusOutEvent(QFocusEvent* e) {
  // The same full repaint on losing focus.
  QTableView::focusOutEvent(e);
  viewport()->update();
}

}  // namespace dersova
