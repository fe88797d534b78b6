#pragma once
// A grid whose every cell comes from a core function returning CellContent, for
// the grids whose cells the shared table views do not describe (a teacher's
// effective KBS codes, a month's per-definition dates, the school-year calendar).
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "store/TableView.h"

namespace dersova {

class ContentGrid : public QTableView {
  Q_OBJECT
 public:
  // row is the grid row of the core (0 the header row); focused: the grid has the focus.
  using CellFn = std::function<CellContent(int row, int col, bool selected, bool focused)>;

  // headerRow: grid row 0 is drawn as the fixed header; otherwise the core's row 0
  // is the first table row (the calendar draws its month names as an ordinary row).
  ContentGrid(QWidget* parent, bool headerRow);
  void SetCells(CellFn fn, int dataRows, const std::vector<int>& widths);
  void SetDataRows(int dataRows);
  // Repaints after the data behind the cells changed; the selection stays.
  void Refresh();
  int CurrentGridRow() const;  // core row, 0 for none
  void SetCurrentGridRow(int row);
  int CurrentColumn() const;
  void SetCurrentCell(int row, int col);
  // The selected cell gets a frame in this colour instead of the selection colours.
  void SetFrameSelection(Integer color) { frame_ = color; frameSelection_ = true; }
  bool FrameSelection() const { return frameSelection_; }
  Integer FrameColor() const { return frame_; }
  CellContent Cell(int row, int col, bool selected, bool focused) const;
  bool HasHeaderRow() const { return headerRow_; }

 signals:
  void CurrentRowChanged(int row);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  class Model;
  Model* model_;
  CellFn fn_;
  bool headerRow_;
  bool frameSelection_ = false;
  Integer frame_ = 0;
};

}  // namespace dersova
