#pragma once
// The export dialogs: "PUANTAJ YAZDIR" and "KBS için Excel'e Aktar" (from the
// timesheet view), "ÜCRET ONAYI" (from the teacher list). Each is made once and
// reused; the workbooks themselves are built by the core (reports/).
#include <QDialog>
#include <functional>

#include "reports/TimesheetBook.h"

class QCheckBox;
class QLineEdit;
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

  // Asked before anything is written (the month's check); false stops the export.
  std::function<bool()> BeforeWriting;
  QCheckBox* cbWeekly;  // "Haftalık Bazlı": kept while the program runs
  QPushButton* btnExcel;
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

  std::function<bool()> BeforeWriting;  // as in TPuanPrintForm
  QPushButton* btnExport;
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

  std::function<bool()> BeforeWriting;  // as in TPuanPrintForm
  QLineEdit* edDate;  // "Tarih"
  QPushButton* btnExcel;
  QPushButton* btnClose;
  QProgressBar* Progress;

 private:
  Engine& e_;
  std::vector<int> teachers_;
};

class TPuanViewForm;
class TTeacherForm;
// "Yazdır" and "KBS" of the timesheet view, "Ücret Onayı" of the teacher list.
void ConnectReports(TPuanViewForm* view, TTeacherForm* teachers, Engine& engine);

}  // namespace dersova
