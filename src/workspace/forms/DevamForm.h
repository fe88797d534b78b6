#pragma once
// "DEVAMSIZLIK": the school-year calendar of one teacher's whole-day absences,
// the count table, the teacher list and the two absence books.
#include <QDialog>
#include <functional>

#include "workspace/AbsenceEntry.h"

class QPushButton;

namespace dersova {

class CellGrid;
class ViewGrid;

class TDevamForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDevamForm(Engine& e, QWidget* parent = nullptr);
  ~TDevamForm() override;
  // Rebuilds the lists from the open term and shows the window modally.
  int Open();
  void Prepare();

  TDevamObj& State() { return a_; }
  // The absence books, connected where the reports join: the monthly book's date
  // (0 before any click) and the selected teacher.
  std::function<void(QWidget* parent, int bookDate)> MonthlyBookAction;
  std::function<void(QWidget* parent, int teacher)> YearlyBookAction;

  CellGrid* Calendar;
  CellGrid* Counts;
  ViewGrid* Teachers;
  QPushButton* btnMonthly;
  QPushButton* btnYearly;
  QPushButton* btnClose;

 protected:
  void reject() override;

 private:
  bool CalendarKey(QKeyEvent* e);
  void CalendarCellChanged();
  void TeacherChanged();
  void RunBook(const std::function<void()>& book);
  Engine& e_;
  TDevamObj a_;
};

}  // namespace dersova
