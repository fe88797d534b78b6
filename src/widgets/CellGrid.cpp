/*
 * A table grid whose model reads from one of two caller-supplied callbacks: a content function
 * giving a CellContent for each grid row and column, or a cell function giving a GridCell whose
 * row 0 is the header. CellGridModel holds only the sizes and the callback and resets attached
 * views when they change; CellGridDelegate and CellGridHeader paint every cell and header section
 * themselves from those callbacks. CellGrid converts between its grid rows, which count a header
 * row when there is one, and the model's rows, and it reports the current grid row through
 * CurrentRowChanged.
 */
#include "widgets/CellGrid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"

namespace dersova {

QVariant CellGridModel::data(const QModelIndex& index, int role) const {
  // Only display and accessible text are answered, both with the cell's plain text; colours and
  // fonts reach the screen through the painters instead.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  // Content mode maps the model row to its grid row; the cell function is read one row lower
  // because its row 0 is the header, so model row 0 reads Cell(1, ...), and a multi-line cell
  // joins its lines with line breaks.
  if (HasContent()) return Q(Content(GridRow(index.row()), index.column(), false, false).text);
  QStringList lines;
  for (const auto& l : Cell(index.row() + 1, index.column()).lines) lines << Q(l.text);
  return lines.join('\n');
}

QVariant CellGridModel::headerData(int section, Qt::Orientation o, int role) const {
  // Without a header row the view gets no header text at all.
  if (o != Qt::Horizontal || role != Qt::DisplayRole || !headerRow_) return {};
  if (HasContent()) return Q(Content(0, section, false, false).text);
  QStringList lines;
  for (const auto& l : Cell(0, section).lines) lines << Q(l.text);
  return lines.join('\n');
}

void CellGridModel::Set(int rows, int cols, int colOffset, CellFunction cell) {
  // The reset brackets the change so attached views drop every cached index and size before the
  // new callback is used.
  beginResetModel();
  rows_ = rows;
  cols_ = cols;
  colOffset_ = colOffset;
  cell_ = std::move(cell);
  endResetModel();
}

void CellGridModel::SetContent(int rows, int cols, ContentFunction cell) {
  // The function is stored before SetSize resets the model, so every row read after the reset
  // comes from it.
  content_ = std::move(cell);
  SetSize(rows, cols);
}

void CellGridModel::SetSize(int rows, int cols) {
  beginResetModel();
  rows_ = rows;
  cols_ = cols;
  endResetModel();
}

void CellGridModel::Repaint() {
  // Marks every cell stale without a reset, so the current index and scroll position stay; with no
  // rows or no columns only the header is signalled, as section 0.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  emit headerDataChanged(Qt::Horizontal, 0, cols_ > 0 ? cols_ - 1 : 0);
}

void PaintGridCell(QPainter* p, const QRect& rect, const GridCell& c, const QFont& font) {
  p->save();
  p->fillRect(rect, ColorOf(c.back));
  // A hatch colour below zero means no hatch; otherwise diagonal stripes are drawn over the
  // background.
  if (c.hatch >= 0) p->fillRect(rect, QBrush(ColorOf(c.hatch), Qt::BDiagPattern));
  QFont f = font;
  f.setBold(c.bold);
  p->setFont(f);
  // The clip keeps long text and stacked lines inside the cell.
  p->setClipRect(rect);
  const QFontMetrics fm(f);
  const int lineH = 20;
  int y = rect.top();
  const int lines = static_cast<int>(c.lines.size());
  // Headers and single lines are centred vertically; multi-line cells stack 20 px lines.
  if (lines == 1 || c.header) y += (rect.height() - lineH * lines) / 2;
  for (const auto& l : c.lines) {
    p->setPen(ColorOf(l.color));
    // Each line leaves 3 px free on both sides.
    const QRect lr(rect.left() + 3, y, rect.width() - 6, lineH);
    const Qt::Alignment al =
        Qt::AlignVCenter | (c.header ? Qt::AlignHCenter : c.rightAligned ? Qt::AlignRight : Qt::AlignLeft);
    // A text wider than its column is cut visibly; the tool tip holds the whole text.
    p->drawText(lr, static_cast<int>(al), fm.elidedText(Q(l.text), Qt::ElideRight, lr.width()));
    y += lineH;
  }
  p->restore();
}

namespace {

// A CellContent cell: the core decides selection colours, unless the grid frames its selection.
void PaintContent(const CellGrid& grid, QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) {
  const bool focused = grid.hasFocus();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const int row = grid.Model()->GridRow(index.row());
  // Selection colours are asked of the core only when the grid does not frame its selection, so a
  // framed selection keeps the cell's normal colours.
  const CellContent c = grid.Cell(row, index.column(), selected && !grid.FrameSelection(), focused);
  p->setFont(option.font);
  PaintContentCell(p, option.rect, c);
  if (selected && grid.FrameSelection()) {
    p->save();
    p->setPen(QPen(ColorOf(grid.FrameColor()), 2));
    // The 2 px frame is pulled in by 1 px so it stays inside the cell.
    p->drawRect(option.rect.adjusted(1, 1, -1, -1));
    p->restore();
  }
}

}  // namespace

void CellGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CellGridModel*>(index.model());
  // An index from any other model paints nothing.
  if (!model) return;
  if (model->HasContent()) {
    // Content cells are painted only inside a CellGrid, since their colours need its focus and
    // frame settings.
    if (const auto* grid = qobject_cast<const CellGrid*>(option.widget)) PaintContent(*grid, p, option, index);
    return;
  }
  // Model rows are one below the cell function's rows, whose row 0 is the header.
  const GridCell c = model->Cell(index.row() + 1, index.column());
  PaintGridCell(p, option.rect, c, option.font);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  p->save();
  if (view && view->currentIndex().row() == index.row()) {  // the selected row is underlined
    p->setPen(QPen(Qt::black, 1));
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  }
  if (view && view->currentIndex() == index) {  // the focused cell is framed in red
    p->setPen(QPen(Qt::red, 2));
    p->drawRect(option.rect.adjusted(1, 1, -1, -1));
  }
  p->restore();
}

bool CellGridDelegate::helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  return ShowCutTextTip(e, view, option, index);
}

void CellGridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  const auto* m = qobject_cast<const CellGridModel*>(model());
  if (!m) return;
  if (m->HasContent()) {
    p->setFont(font());
    // Content mode asks for grid row 0 as the header, with no selection or focus.
    PaintContentCell(p, rect, m->Content(0, logicalIndex, false, false));
  } else {
    GridCell c = m->Cell(0, logicalIndex);
    // Setting the header flag makes PaintGridCell centre the lines vertically and horizontally.
    c.header = true;
    PaintGridCell(p, rect, c, font());
  }
  p->save();
  // Grey lines on the right and bottom edges separate the sections.
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawLine(rect.topRight(), rect.bottomRight());
  p->drawLine(rect.bottomLeft(), rect.bottomRight());
  p->restore();
}

// The window's grid: fixed column and row sizes, no row numbers, one cell selected at a time, no
// editing and an 8 point Arial font.
CellGrid::CellGrid(QWidget* parent) : QTableView(parent), model_(new CellGridModel(this, false, true)) {
  setModel(model_);
  setItemDelegate(new CellGridDelegate(this));
  setHorizontalHeader(new CellGridHeader(this));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid: moving the framed cell would bypass the owner's selection step.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QFont f("Arial");
  f.setPointSize(8);
  setFont(f);
  horizontalHeader()->setFont(f);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            // The model row is turned into a grid row before it is reported.
            if (cur.isValid()) emit CurrentRowChanged(model_->GridRow(cur.row()));
          });
}

CellGrid::CellGrid(QWidget* parent, Table table)
    : QTableView(parent), model_(new CellGridModel(this, true, table == Table::WithHeader)) {
  auto* header = new CellGridHeader(this);
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  setHorizontalHeader(header);
  setItemDelegate(new CellGridDelegate(this));
  StyleGrid(this, 9);
  // The header is hidden when the first grid row is not a header.
  if (!HasHeaderRow()) horizontalHeader()->hide();
  setModel(model_);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) {
            if (cur.isValid()) emit CurrentRowChanged(model_->GridRow(cur.row()));
          });
}

void CellGrid::SetCells(ContentFunction fn, int dataRows, const std::vector<int>& widths) {
  // With a header row the model holds one row fewer than GridRowCount gives, because the header
  // section shows that row; the column count is the number of widths.
  model_->SetContent(HasHeaderRow() ? GridRowCount(dataRows) - 1 : dataRows, static_cast<int>(widths.size()),
                     std::move(fn));
  for (size_t c = 0; c < widths.size(); ++c) setColumnWidth(static_cast<int>(c), widths[c]);
}

void CellGrid::SetDataRows(int dataRows) {
  // The current cell is read before the resize and set again after it, so the resize does not lose
  // it.
  const int row = CurrentGridRow(), col = CurrentColumn();
  model_->SetSize(HasHeaderRow() ? GridRowCount(dataRows) - 1 : dataRows, model_->columnCount());
  // With a header row CurrentGridRow gives 0 when no cell is current, and then no cell is chosen.
  if (row > 0 || !HasHeaderRow()) SetCurrentCell(row, col);
}

void CellGrid::Refresh() { viewport()->update(); }

int CellGrid::CurrentGridRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? model_->GridRow(i.row()) : 0;
}

int CellGrid::CurrentColumn() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

void CellGrid::SetCurrentGridRow(int row) { SetCurrentCell(row, CurrentColumn()); }

void CellGrid::SetCurrentCell(int row, int col) {
  // With a header row, grid row 1 is model row 0: SetCurrentCell(3, 0) selects model row 2.
  const int modelRow = HasHeaderRow() ? row - 1 : row;
  // A cell outside the grid is ignored and the current cell stays as it was.
  if (modelRow < 0 || modelRow >= model_->rowCount() || col < 0 || col >= model_->columnCount()) return;
  setCurrentIndex(model_->index(modelRow, col));
}

void CellGrid::keyPressEvent(QKeyEvent* e) {
  // A KeyHandler returning true consumes the key; otherwise the table's own navigation runs.
  if (KeyHandler && KeyHandler(e)) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

// Table cells show whether the grid has the focus.
void CellGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  // Only content cells take the focus into their colours, so only they need a repaint here.
  if (model_->HasContent()) viewport()->update();
}

void CellGrid::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  if (model_->HasContent()) viewport()->update();
}

}  // namespace dersova
