#pragma once
// The timesheet view (what will be paid for the month) and "AY SEÇİMİ".
#include <QDialog>
#include <functional>

#include "workspace/MonthDlg.h"
#include "workspace/PuanView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dersova {

class CellGrid;
class ViewGrid;

class TMonthDlgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMonthDlgForm(QWidget* parent = nullptr);
  ~TMonthDlgForm() override;
  // True when a month was chosen (it is then the current month).
  bool Run(TIOObj& io);

  ViewGrid* Grid;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  TIOObj* io_ = nullptr;
  TViewObj view_;
};

class TPuanViewForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPuanViewForm(Engine& e, QWidget* parent = nullptr);
  ~TPuanViewForm() override;
  // Prepares the view from the workspace's lists; false when the month has no period in the term.
  bool Prepare(const Workspace& ws);
  // Prepare, then modally; closing puts the workspace's way of showing back.
  int Run(const Workspace& ws);
  void SelectColumn(int col);
  void Rebuild();  // after a filter changed

  TPuanView& View() { return view_; }
  // The workbook dialogs, connected where the reports join: the view's teachers and days.
  std::function<void(QWidget* parent, const std::vector<int>& rows, int firstDay, int lastDay)> PrintAction, KbsAction;
  // "Öğretmen Bildirimi": the view's teachers, the teacher of the current row (0: none) and its days.
  std::function<void(QWidget* parent, const std::vector<int>& rows, int selected, int firstDay, int lastDay)>
      StatementAction;
  // The teacher of the grid's current row; 0 when no row is current.
  int SelectedTeacher() const;

  QCheckBox* cbStatus[4];
  QLineEdit* edSchool;
  QLineEdit* edMonth;
  QLineEdit* edFirst;
  QLineEdit* edLast;
  QLabel* lbCount;  // "34 / 45 öğretmen": listed of those with hours in the month
  CellGrid* Fixed;
  CellGrid* Days;
  CellGrid* Summary;
  QPushButton* btnPrint;
  QPushButton* btnKbs;
  QPushButton* btnStatement;
  QPushButton* btnClose;

 protected:
  void reject() override;

 private:
  void Configure();
  Engine& e_;
  TPuanView view_;
};

}  // namespace dersova
