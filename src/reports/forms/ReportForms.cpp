#include "reports/forms/ReportForms.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/Engine.h"
#include "refdata/forms/TeacherForms.h"
#include "reports/ApprovalBook.h"
#include "reports/KbsSheet.h"
#include "reports/forms/ExportFrameForm.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/MonthCheckForm.h"
#include "workspace/forms/PuanViewForm.h"

namespace dersova {

namespace {

QProgressBar* HiddenBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName("Progress");
  bar->setTextVisible(false);
  bar->setFixedHeight(16);
  // Hidden while idle, yet keeping its place so the dialog does not jump.
  QSizePolicy sp = bar->sizePolicy();
  sp.setRetainSizeWhenHidden(true);
  bar->setSizePolicy(sp);
  bar->hide();
  return bar;
}

// Action button left, "Kapat" right, the progress bar above them.
void Lay(QDialog* d, QWidget* top, QProgressBar* bar, QPushButton* action, QPushButton* close) {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(action);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* v = new QVBoxLayout(d);
  if (top) v->addWidget(top);
  v->addStretch();
  v->addWidget(bar);
  v->addLayout(buttons);
  action->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
}

}  // namespace

// ---- PUANTAJ YAZDIR -------------------------------------------------------------------

TPuanPrintForm::TPuanPrintForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TPuanPrintForm");
  setWindowTitle("PUANTAJ YAZDIR");
  setFixedSize(360, 130);
  cbWeekly = new QCheckBox("Haftalık Bazlı", this);
  cbWeekly->setObjectName("cbWeekly");
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  Lay(this, cbWeekly, Progress, btnExcel, btnClose);
  connect(btnExcel, &QPushButton::clicked, this, &TPuanPrintForm::ExcelBtnClick);
}

int TPuanPrintForm::Run(const TimesheetInput& in, const std::string& leftOut, const std::string& school) {
  in_ = in;
  leftOut_ = leftOut;
  school_ = school;
  Progress->hide();
  btnExcel->setFocus();
  return exec();
}

void TPuanPrintForm::ExcelBtnClick() {
  if (BeforeWriting && !BeforeWriting()) return;
  // Teachers with hours that the view's boxes leave out are not printed without a word.
  if (!leftOut_.empty() && !AskWarning(leftOut_)) return;
  const QString path =
      AskExportPath(this, kFiltersXlsFirst, Q(TimesheetFileName(e_.io, cbWeekly->isChecked(), school_)));
  if (path.isEmpty()) return;
  TimesheetInput in = in_;
  in.weekly = cbWeekly->isChecked();
  RunExportWindowed(this, Progress, btnExcel, path, TimesheetJob(e_, in));
}

// ---- KBS için Excel'e Aktar -------------------------------------------------------------

TKbsExportForm::TKbsExportForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TKbsExportForm");
  setWindowTitle("KBS için Excel'e Aktar");
  setFixedSize(360, 130);
  btnExport = NamedButton(this, "Aktar", "btnExport");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  auto* note = new QLabel("Ayın ek ders saatleri KBS kodlarına göre aktarılır.", this);
  note->setWordWrap(true);
  Lay(this, note, Progress, btnExport, btnClose);
  connect(btnExport, &QPushButton::clicked, this, &TKbsExportForm::PrintBtnClick);
}

int TKbsExportForm::Run(const std::vector<int>& teachers, int F, int L) {
  teachers_ = teachers;
  F_ = F;
  L_ = L;
  Progress->hide();
  btnExport->setFocus();
  return exec();
}

void TKbsExportForm::PrintBtnClick() {
  if (BeforeWriting && !BeforeWriting()) return;
  const QString path = AskExportPath(this, kFiltersXlsFirst);
  if (path.isEmpty()) return;
  RunExportWindowed(this, Progress, btnExport, path, KbsJob(e_, teachers_, F_, L_));
}

// ---- ÜCRET ONAYI ----------------------------------------------------------------------

TPayApprovalForm::TPayApprovalForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TPayApprovalForm");
  setWindowTitle("ÜCRET ONAYI");
  setFixedSize(360, 130);
  auto* top = new QWidget(this);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("Tarih", top));
  edDate = new QLineEdit(top);
  edDate->setObjectName("edDate");
  edDate->setMaxLength(10);
  edDate->setFixedWidth(100);
  edDate->setPlaceholderText("gg.aa.yyyy");
  InstallDateKeys(edDate);
  row->addWidget(edDate);
  row->addStretch();
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  Lay(this, top, Progress, btnExcel, btnClose);
  connect(btnExcel, &QPushButton::clicked, this, &TPayApprovalForm::PrintBtnClick);
}

int TPayApprovalForm::Run(const std::vector<int>& teachers) {
  teachers_ = teachers;
  Progress->hide();
  edDate->setFocus();
  return exec();
}

void TPayApprovalForm::PrintBtnClick() {
  // Refused before the file is asked for: no week, nothing to write.
  const auto week = ApprovalWeekOf(e_, S(edDate->text().trimmed()));
  if (!week) {
    ShowWarning(kApprovalDateRefused);
    edDate->setFocus();
    return;
  }
  if (BeforeWriting && !BeforeWriting()) return;
  const QString path = AskExportPath(this, kFiltersXlsxFirst);
  if (path.isEmpty()) return;
  RunExportWindowed(this, Progress, btnExcel, path, ApprovalJob(e_, teachers_, *week));
}

// ---- Connections ------------------------------------------------------------------------

void ConnectReports(TPuanViewForm* view, TTeacherForm* teachers, Engine& engine) {
  if (view) {
    auto* print = new TPuanPrintForm(engine, view);
    auto* kbs = new TKbsExportForm(engine, view);
    view->PrintAction = [view, print](QWidget*, const std::vector<int>& rows, int F, int L) {
      TimesheetInput in;
      in.teachers = rows;
      in.rowLists = view->View().defLists;
      in.columns = view->View().summary;
      in.F = F;
      in.L = L;
      print->Run(in, view->View().LeftOutQuestion(), view->View().filter.school);
    };
    view->KbsAction = [kbs](QWidget*, const std::vector<int>& rows, int F, int L) { kbs->Run(rows, F, L); };
    // The month's check asks before either is written, naming what the view's filters leave out.
    print->BeforeWriting = kbs->BeforeWriting = [view, &engine] {
      return MonthCheckAllowsWriting(engine.io, &view->View().filter);
    };
  }
  if (teachers) {
    auto* approval = new TPayApprovalForm(engine, teachers);
    approval->BeforeWriting = [&engine] { return MonthCheckAllowsWriting(engine.io, nullptr); };  // every teacher
    teachers->onPayApproval = [approval, &engine] { approval->Run(AllTeacherNumbers(engine.io)); };
  }
}

}  // namespace dersova
