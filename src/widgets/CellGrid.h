#pragma once
// A grid whose cells (header row included) are painted from a cell function of
// the core. Only the cells on screen are asked for, so a large school costs
// nothing for what is not visible.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "store/GridCell.h"

namespace dersova {

using CellFunction = std::function<GridCell(int row, int col)>;

class CellGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CellGridModel(QObject* parent) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // rows: data rows (grid rows 1..rows); colOffset: grid column of model column 0.
  void Set(int rows, int cols, int colOffset, CellFunction cell);
  void Repaint();
  GridCell Cell(int gridRow, int modelCol) const { return cell_ ? cell_(gridRow, modelCol + colOffset_) : GridCell{}; }
  int ColOffset() const { return colOffset_; }

 private:
  int rows_ = 0, cols_ = 0, colOffset_ = 0;
  CellFunction cell_;
};

class CellGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CellGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit CellGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
};

class CellGrid : public QTableView {
  Q_OBJECT
 public:
  explicit CellGrid(QWidget* parent = nullptr);
  CellGridModel* Model() const { return model_; }
  // Keys go to this handler first; true when it consumed the key.
  std::function<bool(QKeyEvent*)> KeyHandler;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CellGridModel* model_;
};

void PaintGridCell(QPainter* p, const QRect& rect, const GridCell& c, const QFont& font);

}  // namespace dersova
