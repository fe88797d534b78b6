#pragma once
// "AYLAR" (pay months), "DÜZELT" (name and common period), "AYLAR [DÜZELT]"
// (per-definition periods) and "TARİH BELİRLE" (one definition's period).
#include <QDialog>

#include "refdata/MonthListState.h"

class QLineEdit;
class QPushButton;

namespace dersova {

class CellGrid;
class ViewGrid;

// Two date fields whose "Tamam" is enabled only for a valid period.
class TPeriodForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPeriodForm(QWidget* parent = nullptr);
  // Shows the two dates; true on "Tamam" with the texts in start and end.
  bool Run(int termBaseDate, std::string& start, std::string& end);
  QLineEdit* StartEdit() const { return start_; }
  QLineEdit* EndEdit() const { return end_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void EnableOk();
  int base_ = 0;
  QLineEdit *start_, *end_;
  QPushButton *ok_, *cancel_;
};

// "DÜZELT": the month's name and the period of the definitions that follow
// definition 1. "Tamam" only for a name and a valid period, as in "AYLAR".
class TMonthEditForm : public QDialog {
  Q_OBJECT
 public:
  TMonthEditForm(TIOObj& io, QWidget* parent = nullptr);
  int Run(int monthNo);
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* StartEdit() const { return start_; }
  QLineEdit* EndEdit() const { return end_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void EnableOk();
  TIOObj& io_;
  int monthNo_ = 0;
  QLineEdit *name_, *start_, *end_;
  QPushButton *ok_, *cancel_;
};

// "AYLAR [DÜZELT]".
class TMonthDefsForm : public QDialog {
  Q_OBJECT
 public:
  TMonthDefsForm(TIOObj& io, QWidget* parent = nullptr);
  ~TMonthDefsForm() override;
  // Fills the form for a month; Run also shows it modally.
  bool Prepare(int monthNo);
  int Run(int monthNo);
  QLineEdit* NameEdit() const { return name_; }
  CellGrid* Grid() const { return grid_; }
  TPeriodForm* PeriodForm() const { return period_; }
  QPushButton* PeriodButton() const { return setDates_; }
  int SelectedDefinition() const;
  void SetDatesClick();

 protected:
  void done(int r) override;

 private:
  TIOObj& io_;
  int monthNo_ = 0;
  TViewObj view_{};
  QLineEdit* name_;
  CellGrid* grid_;
  QPushButton *setDates_, *close_;
  TPeriodForm* period_;
};

class TMonthForm : public QDialog {
  Q_OBJECT
 public:
  TMonthForm(TIOObj& io, QWidget* parent = nullptr);
  ~TMonthForm() override;
  void Open();
  int exec() override;

  MonthListState& State() { return state_; }
  ViewGrid* Grid() const { return grid_; }
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* StartEdit() const { return start_; }
  QLineEdit* EndEdit() const { return end_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* DefsButton() const { return defs_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* AddYearButton() const { return addYear_; }
  TMonthEditForm* EditForm() const { return editForm_; }
  TMonthDefsForm* DefsForm() const { return defsForm_; }

  void SaveClick();
  void DeleteClick();
  void EditClick();
  void DefsClick();
  void AddYearClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void Redraw();
  void EnableButtons();

  TIOObj& io_;
  MonthListState state_;
  ViewGrid* grid_;
  QLineEdit *name_, *start_, *end_;
  QPushButton *save_, *edit_, *defs_, *delete_, *addYear_, *close_;
  TMonthEditForm* editForm_;
  TMonthDefsForm* defsForm_;
};

}  // namespace dersova
