#pragma once
// The export dialogs: "PUANTAJ YAZDIR", "KBS için Excel'e Aktar" and "ÖĞRETMEN EK
// DERS BİLDİRİMİ" (from the timesheet view), "ÜCRET ONAYI" (from the teacher list).
// Each is made once and reused; the workbooks themselves are built by the core
// (reports/). Each also writes its workbook as PDF ("PDF olarak kaydet").
#include <QDialog>
#include <functional>

#include "reports/TimesheetBook.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QProgressBar;
class QPushButton;

namespace dersova {

class Engine;

class TPuanPrintForm : public QDialog {
  Q_OBJECT
 public:
  TPuanPrintForm(Engine& e, QWidget* parent = nullptr);
  // The view's teachers, their lines, its summary columns and its days; leftOut is asked
  // before "Excel'e Aktar" writes (empty: nothing to ask), school is the view's
  // "Açıklama" text for the proposed file name.
  int Run(const TimesheetInput& in, const std::string& leftOut = {}, const std::string& school = {});
  void ExcelBtnClick();
  void PdfBtnClick();

  // Asked before anything is written (the month's check); false stops the export.
  std::function<bool()> BeforeWriting;
  QCheckBox* cbWeekly;  // "Haftalık Bazlı": kept while the program runs
  QPushButton* btnExcel;
  QPushButton* btnPdf;
  QPushButton* btnClose;
  QProgressBar* Progress;

 private:
  Engine& e_;
  TimesheetInput in_;
  std::string leftOut_, school_;
};

class TKbsExportForm : public QDialog {
  Q_OBJECT
 public:
  TKbsExportForm(Engine& e, QWidget* parent = nullptr);
  int Run(const std::vector<int>& teachers, int F, int L);
  void PrintBtnClick();
  void PdfBtnClick();

  std::function<bool()> BeforeWriting;  // as in TPuanPrintForm
  QPushButton* btnExport;
  QPushButton* btnPdf;
  QPushButton* btnClose;
  QProgressBar* Progress;

 private:
  Engine& e_;
  std::vector<int> teachers_;
  int F_ = 0, L_ = 0;
};

class TPayApprovalForm : public QDialog {
  Q_OBJECT
 public:
  TPayApprovalForm(Engine& e, QWidget* parent = nullptr);
  int Run(const std::vector<int>& teachers);
  void PrintBtnClick();
  void PdfBtnClick();

  std::function<bool()> BeforeWriting;  // as in TPuanPrintForm
  QLineEdit* edDate;  // "Tarih"
  QPushButton* btnExcel;
  QPushButton* btnPdf;
  QPushButton* btnClose;
  QProgressBar* Progress;

 private:
  void Export(bool pdf);
  Engine& e_;
  std::vector<int> teachers_;
};

// "ÖĞRETMEN EK DERS BİLDİRİMİ": the selected teacher's page, or the pages of every
// teacher the view lists (its filters applied), with how many those are.
class TStatementForm : public QDialog {
  Q_OBJECT
 public:
  TStatementForm(Engine& e, QWidget* parent = nullptr);
  // listed: the view's teachers with their lines, columns and days; selected: the
  // teacher of the view's current row (0 for none); withHours: how many teachers
  // have hours in the month, whatever the filters.
  int Run(const TimesheetInput& listed, int selected, int withHours);
  void ExcelBtnClick();
  void PdfBtnClick();
  // What the export writes with the current choice.
  TimesheetInput Chosen() const;

  QRadioButton* rbSelected;
  QRadioButton* rbListed;
  QPushButton* btnExcel;
  QPushButton* btnPdf;
  QPushButton* btnClose;
  QProgressBar* Progress;

 private:
  void Export(const QString& path, QPushButton* clicked);
  Engine& e_;
  TimesheetInput listed_;
  int selected_ = 0;
};

class TPuanViewForm;
class TTeacherForm;
// "Yazdır", "KBS" and "Öğretmen Bildirimi" of the timesheet view, "Ücret Onayı" of the teacher list.
void ConnectReports(TPuanViewForm* view, TTeacherForm* teachers, Engine& engine);

}  // namespace dersova
