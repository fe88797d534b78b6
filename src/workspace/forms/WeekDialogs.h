#pragma once
// The small dialogs the workspace opens for a day or a week: "EK DERS VER",
// "HAFTA KOPYALA", "HAFTA TEMİZLE", "KİLİTLE", "MANUEL DÜZENLE",
// "OTOMATİK DÜZENLE" and "TATİL VER". Each runs its operation on "Tamam".
#include <QDialog>

#include "workspace/Workspace.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTableWidget;

namespace dersova {

class TEkDersForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEkDersForm(QWidget* parent = nullptr);
  // Gives hours to teacher t on day; remembers the choice in last. True when something was given.
  bool Run(Engine& e, int t, int day, LastExtraHours& last);

  QTableWidget* List;
  QLineEdit* edCount;
  QLineEdit* edValue;
  QPushButton* btnDay;
  QPushButton* btnWeek;
  QPushButton* btnCancel;

 private:
  void Refresh();
  Engine* e_ = nullptr;
  int t_ = 0, day_ = 0;
  std::vector<int> defs_;
};

class THaftaKopyalaForm : public QDialog {
  Q_OBJECT
 public:
  explicit THaftaKopyalaForm(QWidget* parent = nullptr);
  bool Run(Engine& e, int t, int targetMonday);

  QLabel* lbSource;
  QLabel* lbTarget;
  QPushButton* btnBack;
  QPushButton* btnForward;
  QTableWidget* List;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void Rebuild();
  Engine* e_ = nullptr;
  int t_ = 0, s_ = 0, g_ = 0;
  std::vector<int> defs_;
};

class THaftaTemizleForm : public QDialog {
  Q_OBJECT
 public:
  explicit THaftaTemizleForm(QWidget* parent = nullptr);
  bool Run(Engine& e, int t, int monday);

  QLabel* lbMonday;
  QTableWidget* List;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void Rebuild();
  Engine* e_ = nullptr;
  int t_ = 0, m_ = 0;
  std::vector<int> defs_;
};

class TKilitleForm : public QDialog {
  Q_OBJECT
 public:
  explicit TKilitleForm(QWidget* parent = nullptr);
  bool Run(Engine& e, int t, int day);

  QRadioButton* rbSelected;
  QRadioButton* rbAll;
  QCheckBox* cbLock;
  QPushButton* btnOk;
};

// "MANUEL DÜZENLE" (manual = true) and "OTOMATİK DÜZENLE".
class TWeekModeForm : public QDialog {
  Q_OBJECT
 public:
  TWeekModeForm(bool manual, QWidget* parent = nullptr);
  bool Run(Engine& e, int t, int week);

  QRadioButton* rbSelected;
  QRadioButton* rbAll;
  QPushButton* btnOk;

 private:
  bool manual_;
};

class TTatilVerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTatilVerForm(QWidget* parent = nullptr);
  // Gives a holiday on day; true when a holiday was given.
  bool Run(Engine& e, int day);

  QLabel* lbDate;
  QLineEdit* edName;
  QTableWidget* List;
  QPushButton* btnCutAll;
  QPushButton* btnCutNone;
  QRadioButton* rbFull;
  QRadioButton* rbHalf;
  QTableWidget* Hours;
  QCheckBox* cbManagers;
  QCheckBox* cbDeduct;
  QPushButton* btnOk;

 private:
  void Rebuild();
  void ShowHalf();
  Engine* e_ = nullptr;
  std::vector<int> defs_;
  std::array<bool, kDayHours> hours_{};
  std::array<Byte, kPayDefs> paid_{};  // the switches being chosen
};

}  // namespace dersova
