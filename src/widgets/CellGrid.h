#pragma once
// A grid whose cells (header row included) are painted from a cell function of
// the core. Only the cells on screen are asked for, so a large school costs
// nothing for what is not visible.
//
// Two kinds of cells: the multi-line GridCell of the timesheet grids, and the
// one-line CellContent of the list forms (for the grids whose cells the shared
// table views do not describe: a teacher's effective KBS codes, a month's
// per-definition dates, the school-year calendar).
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

#include "store/GridCell.h"
#include "store/TableView.h"

namespace dersova {

using CellFunction = std::function<GridCell(int row, int col)>;
// row is the grid row of the core (0 the header row); focused: the grid has the focus.
using ContentFunction = std::function<CellContent(int row, int col, bool selected, bool focused)>;

class CellGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // contentCells: CellContent cells instead of GridCells; headerRow: grid row 0 is
  // the fixed header, so model row r is grid row r + 1.
  CellGridModel(QObject* parent, bool contentCells, bool headerRow)
      : QAbstractTableModel(parent), contentCells_(contentCells), headerRow_(headerRow) {}
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // GridCell cells. rows: data rows (grid rows 1..rows); colOffset: grid column of model column 0.
  void Set(int rows, int cols, int colOffset, CellFunction cell);
  // CellContent cells; rows: model rows.
  void SetContent(int rows, int cols, ContentFunction cell);
  void SetSize(int rows, int cols);
  void Repaint();
  GridCell Cell(int gridRow, int modelCol) const { return cell_ ? cell_(gridRow, modelCol + colOffset_) : GridCell{}; }
  CellContent Content(int gridRow, int col, bool selected, bool focused) const {
    return content_ ? content_(gridRow, col, selected, focused) : CellContent{};
  }
  bool HasContent() const { return contentCells_; }
  int ColOffset() const { return colOffset_; }
  bool HasHeaderRow() const { return headerRow_; }
  int GridRow(int modelRow) const { return headerRow_ ? modelRow + 1 : modelRow; }

 private:
  int rows_ = 0, cols_ = 0, colOffset_ = 0;
  bool contentCells_, headerRow_;
  CellFunction cell_;
  ContentFunction content_;
};

class CellGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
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
  // A grid of GridCells in the timesheet look; fill it through Model()->Set.
  explicit CellGrid(QWidget* parent = nullptr);
  // A grid of CellContent cells in the list forms' look; fill it through SetCells.
  // WithHeader: grid row 0 is drawn as the fixed header; WithoutHeader: the core's
  // row 0 is the first table row (the calendar draws its month names as an ordinary row).
  enum class Table { WithHeader, WithoutHeader };
  CellGrid(QWidget* parent, Table table);

  CellGridModel* Model() const { return model_; }
  // Keys go to this handler first; true when it consumed the key.
  std::function<bool(QKeyEvent*)> KeyHandler;

  void SetCells(ContentFunction fn, int dataRows, const std::vector<int>& widths);
  void SetDataRows(int dataRows);
  // Repaints after the data behind the cells changed; the selection stays.
  void Refresh();
  int CurrentGridRow() const;  // core row, 0 for none
  void SetCurrentGridRow(int row);
  int CurrentColumn() const;
  void SetCurrentCell(int row, int col);
  // The selected cell gets a frame in this colour instead of the selection colours.
  void SetFrameSelection(Integer color) {
    frame_ = color;
    frameSelection_ = true;
  }
  bool FrameSelection() const { return frameSelection_; }
  Integer FrameColor() const { return frame_; }
  CellContent Cell(int row, int col, bool selected, bool focused) const {
    return model_->Content(row, col, selected, focused);
  }
  bool HasHeaderRow() const { return model_->HasHeaderRow(); }

 signals:
  void CurrentRowChanged(int row);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  CellGridModel* model_;
  bool frameSelection_ = false;
  Integer frame_ = 0;
};

void PaintGridCell(QPainter* p, const QRect& rect, const GridCell& c, const QFont& font);

}  // namespace dersova
