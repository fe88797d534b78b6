#pragma once
// "KONTROL": the findings of the month's check, grouped by teacher; a double-click goes
// to the teacher (and day) in the timesheet window. And the question every workbook
// of the month asks before it is written when the check finds anything.
#include <QDialog>

#include "workspace/MonthCheck.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dersova {

class TMonthCheckForm : public QDialog {
  Q_OBJECT
 public:
  explicit TMonthCheckForm(QWidget* parent = nullptr);
  // Checks the current month with the view's filter and shows what it found; true when a
  // teacher was chosen to go to (Teacher(), and Day() when a day or week applies).
  bool Run(TIOObj& io, const ViewFilter& filter);
  void Fill(const TIOObj& io, const MonthCheck& c);
  int Teacher() const { return teacher_; }
  int Day() const { return day_; }

  QLabel* lbSummary;
  QTreeWidget* Tree;
  QPlainTextEdit* Detail;  // the selected finding's whole text
  QPushButton* btnGo;
  QPushButton* btnClose;

 private:
  void GoTo(QTreeWidgetItem* item);
  int teacher_ = 0, day_ = 0;
};

// Before a workbook of the month is written: runs the check and, when it finds anything,
// asks "Bu ayda 3 uyarı var: ... Yine de yazılsın mı?" with "İptal" as the default.
// True when the workbook may be written. `filter`: the view's, nullptr for a workbook of
// every teacher.
bool MonthCheckAllowsWriting(TIOObj& io, const ViewFilter* filter);

}  // namespace dersova
