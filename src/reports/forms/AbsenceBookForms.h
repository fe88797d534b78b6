#pragma once
// "DEVAMSIZLIK DEFTERİ" (the monthly absence book) and "YILLIK DEVAMSIZLIK
// DEFTERİ" (the yearly book of one teacher), opened from "DEVAMSIZLIK".
#include <QDialog>

#include "reports/AbsenceBook.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace dersova {

class ViewGrid;

class TDevamsizlikDefteriForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDevamsizlikDefteriForm(Engine& e, QWidget* parent = nullptr);
  // bookDate: any date of the wanted month.
  int Open(int bookDate);
  void Prepare(int bookDate);
  void ExcelBtnClick();
  void PdfBtnClick();

  const AbsenceMonthChoice& Choice() const { return choice_; }

  QCheckBox* cbKadrolu;
  QCheckBox* cbSozlesmeli;
  QCheckBox* cbGorevli;
  QLineEdit* edFont;
  QLineEdit* edName;
  QLineEdit* edDay;
  QLineEdit* edSummary;
  QLabel* lbMonth;
  ViewGrid* Grid;
  QProgressBar* Progress;
  QPushButton* btnExcel;
  QPushButton* btnPdf;
  QPushButton* btnClose;

 private:
  void Rebuild();
  void Export(bool pdf);
  Engine& e_;
  AbsenceMonthChoice choice_;
};

class TYillikDevamsizlikForm : public QDialog {
  Q_OBJECT
 public:
  explicit TYillikDevamsizlikForm(Engine& e, QWidget* parent = nullptr);
  int Open(int teacher);
  void ExcelBtnClick();
  void PdfBtnClick();

  QRadioButton* rbSelection;
  QRadioButton* rbAll;
  QLabel* lbTeacher;
  QProgressBar* Progress;
  QPushButton* btnExcel;
  QPushButton* btnPdf;
  QPushButton* btnClose;

 private:
  Engine& e_;
  int teacher_ = 0;
};

}  // namespace dersova
