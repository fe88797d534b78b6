#pragma once
// The calculation settings: "GENEL AYARLAR", "REHBERLİK AYARLARI" and
// "SOSYAL KULÜP AYARLARI". Each loads its controls when shown and stores them on
// "Tamam"; a bad number is refused with a message and nothing is stored.
#include <QDialog>

#include "engine/GlbOption.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dersova {

class TRehberlikForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRehberlikForm(QWidget* parent = nullptr);
  bool Run(OptionRecord& o);  // true when stored

  QCheckBox* cbOnLessonDay;
  QRadioButton* rbTwo;
  QRadioButton* rbOnePlusOne;
  QComboBox* cbDay1;
  QLabel* lbDay2;
  QComboBox* cbDay2;
  QCheckBox* cbAfterSalary;
  QCheckBox* cbPlanningOnFriday;
  QLineEdit* edPlanningWeight;
  QCheckBox* cbKeepOnReport;
  QCheckBox* cbKeepOnHoliday;
  QLineEdit* edMin;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void ShowSecondDay();
  OptionRecord* o_ = nullptr;
};

class TSosyalKulupForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSosyalKulupForm(QWidget* parent = nullptr);
  bool Run(OptionRecord& o);

  QRadioButton* rbTwo;
  QRadioButton* rbOnePlusOne;
  QComboBox* cbDay1;
  QLabel* lbDay2;
  QComboBox* cbDay2;
  QCheckBox* cbKeepOnReport;
  QCheckBox* cbKeepOnHoliday;
  QCheckBox* cbNotOnEmptyDay;
  QLineEdit* edMin;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void ShowSecondDay();
  OptionRecord* o_ = nullptr;
};

class TGenelAyarlarForm : public QDialog {
  Q_OBJECT
 public:
  explicit TGenelAyarlarForm(QWidget* parent = nullptr);
  bool Run(OptionRecord& o);

  QRadioButton* rbEvenly;
  QRadioButton* rbLastDays;
  QCheckBox* cbPlanningOnFriday;
  QCheckBox* cbNoEmptyDays;  // shown only: nothing reads it
  QRadioButton* rbFromTotal;
  QRadioButton* rbFromSameKind;
  QPushButton* btnGuidance;
  QPushButton* btnClub;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  TRehberlikForm* Guidance;
  TSosyalKulupForm* Club;

 private:
  OptionRecord* o_ = nullptr;
};

}  // namespace dersova
