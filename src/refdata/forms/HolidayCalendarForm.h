#pragma once
// "RESMİ BAYRAM VE TATİLLER": the school year as a calendar coloured by holiday
// kind, beside the legend of the holiday kinds. It only reads.
#include <QDialog>

#include "refdata/HolidayCalendar.h"

namespace dersova {

class CellGrid;
class ViewGrid;

class THolidayCalendarForm : public QDialog {
  Q_OBJECT
 public:
  THolidayCalendarForm(TIOObj& io, QWidget* parent = nullptr);
  ~THolidayCalendarForm() override;
  void Open();
  int exec() override;
  CellGrid* Calendar() const { return calendar_; }
  ViewGrid* Legend() const { return legend_; }

 private:
  TIOObj& io_;
  HolidayDays days_{};
  TViewObj legendView_{};
  CellGrid* calendar_;
  ViewGrid* legend_;
};

}  // namespace dersova
