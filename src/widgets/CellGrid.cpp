#include "widgets/CellGrid.h"

#include <QKeyEvent>
#include <QPainter>

#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"

namespace dersova {

QVariant CellGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  QStringList lines;
  for (const auto& l : Cell(index.row() + 1, index.column()).lines) lines << Q(l.text);
  return lines.join('\n');
}

QVariant CellGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  QStringList lines;
  for (const auto& l : Cell(0, section).lines) lines << Q(l.text);
  return lines.join('\n');
}

void CellGridModel::Set(int rows, int cols, int colOffset, CellFunction cell) {
  beginResetModel();
  rows_ = rows;
  cols_ = cols;
  colOffset_ = colOffset;
  cell_ = std::move(cell);
  endResetModel();
}

void CellGridModel::Repaint() {
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  emit headerDataChanged(Qt::Horizontal, 0, cols_ > 0 ? cols_ - 1 : 0);
}

void PaintGridCell(QPainter* p, const QRect& rect, const GridCell& c, const QFont& font) {
  p->save();
  p->fillRect(rect, ColorOf(c.back));
  QFont f = font;
  f.setBold(c.bold);
  p->setFont(f);
  p->setClipRect(rect);
  const QFontMetrics fm(f);
  const int lineH = 20;
  int y = rect.top();
  const int lines = static_cast<int>(c.lines.size());
  // Headers and single lines are centred vertically; multi-line cells stack 20 px lines.
  if (lines == 1 || c.header) y += (rect.height() - lineH * lines) / 2;
  for (const auto& l : c.lines) {
    p->setPen(ColorOf(l.color));
    const QRect lr(rect.left() + 3, y, rect.width() - 6, lineH);
    const Qt::Alignment al =
        Qt::AlignVCenter | (c.header ? Qt::AlignHCenter : c.rightAligned ? Qt::AlignRight : Qt::AlignLeft);
    p->drawText(lr, static_cast<int>(al), Q(l.text));
    y += lineH;
  }
  p->restore();
}

void CellGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const CellGridModel*>(index.model());
  if (!model) return;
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

void CellGridHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  const auto* m = qobject_cast<const CellGridModel*>(model());
  if (!m) return;
  GridCell c = m->Cell(0, logicalIndex);
  c.header = true;
  PaintGridCell(p, rect, c, font());
  p->save();
  p->setPen(QColor(0x80, 0x80, 0x80));
  p->drawLine(rect.topRight(), rect.bottomRight());
  p->drawLine(rect.bottomLeft(), rect.bottomRight());
  p->restore();
}

CellGrid::CellGrid(QWidget* parent) : QTableView(parent), model_(new CellGridModel(this)) {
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
}

void CellGrid::keyPressEvent(QKeyEvent* e) {
  if (KeyHandler && KeyHandler(e)) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

}  // namespace dersova
