#pragma once
// The table grid of the list forms: a QTableView whose cells (header included) are
// painted from the core's ViewCell, so the look of every cell is decided in the core.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include "store/TableView.h"

class QHelpEvent;

namespace dersova {

QColor ColorOf(Integer bgr);  // 0x00BBGGRR
// A CellContent cell: its back colour, then its text at the core's offsets.
void PaintContentCell(QPainter* p, const QRect& rect, const CellContent& c);
// A cell's text that does not fit its column is painted cut with "…"; hovering it shows
// the whole text. True when the event was a tool tip request (handled).
bool ShowCutTextTip(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                    const QModelIndex& index);

class ViewGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ViewGridModel(QObject* parent, const TViewObj* view, const TIOObj* io, int columns);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void Reset();
  void SetColumns(int columns);
  const TViewObj* View() const { return view_; }
  const TIOObj* Store() const { return io_; }

 private:
  const TViewObj* view_;
  const TIOObj* io_;
  int columns_;
};

class ViewGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    return ShowCutTextTip(e, view, option, index);
  }
};

// Draws the header row (grid row 0) with the view's header texts, centred.
class ViewGridHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit ViewGridHeader(QWidget* parent);

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
};

class ViewGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ViewGrid(QWidget* parent = nullptr);
  // Binds the view; the grid shows GridRowCount(view->RowCount) rows, header included.
  void SetView(const TViewObj* view, const TIOObj* io, int columns);
  // After the view's rows changed.
  void Refresh();
  // Selected grid row, 1-based as in the view (0: none).
  int CurrentGridRow() const;
  void SetCurrentGridRow(int row);

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  ViewGridModel* model_ = nullptr;
};

// Grid lines both ways, whole-row selection, focus on the selected cell, "Arial" regular.
void StyleGrid(QTableView* grid, int fontSize);

}  // namespace dersova
