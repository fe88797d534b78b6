#pragma once
// The calculation settings: "GENEL AYARLAR", "REHBERLİK AYARLARI" and
// "SOSYAL KULÜP AYARLARI". Each loads its controls when shown and stores them on
// "Tamam"; a bad number is refused with a message and nothing is stored.
#include <QDialog>

#include "engine/GlbOption.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace dersova {

// What "REHBERLİK AYARLARI" and "SOSYAL KULÜP AYARLARI" both set: the days the hours go
// to, the deductions they are kept through, the least lesson count, and "Tamam"/"İptal".
class TDaysSettingsForm : public QDialog {
  Q_OBJECT
 public:
  QRadioButton* rbTwo;
  QRadioButton* rbOnePlusOne;
  QComboBox* cbDay1;
  QLabel* lbDay2;
  QComboBox* cbDay2;
  QCheckBox* cbKeepOnReport;
  QCheckBox* cbKeepOnHoliday;
  QLineEdit* edMin;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 protected:
  explicit TDaysSettingsForm(QWidget* parent) : QDialog(parent) {}
  // "Verilecek Günler", its second day shown only for "1 + 1".
  QGroupBox* MakeDaysBox();
  // The least lesson count's row and "Tamam"/"İptal" under the rest of v.
  void AddFooter(QVBoxLayout* v);
  // The shared fields from / into the dialog's input.
  template <class Input>
  void ShowShared(const Input& in);
  template <class Input>
  void ReadShared(Input& in) const;
  void ShowSecondDay();

  OptionRecord* o_ = nullptr;
};

class TRehberlikForm : public TDaysSettingsForm {
  Q_OBJECT
 public:
  explicit TRehberlikForm(QWidget* parent = nullptr);
  bool Run(OptionRecord& o);  // true when stored

  QCheckBox* cbOnLessonDay;
  QCheckBox* cbAfterSalary;
  QCheckBox* cbPlanningOnFriday;
  QLineEdit* edPlanningWeight;
};

class TSosyalKulupForm : public TDaysSettingsForm {
  Q_OBJECT
 public:
  explicit TSosyalKulupForm(QWidget* parent = nullptr);
  bool Run(OptionRecord& o);

  QCheckBox* cbNotOnEmptyDay;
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
