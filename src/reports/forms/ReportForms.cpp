/*
 * Defines four export dialogs and ConnectReports, which creates each dialog once under the
 * timesheet view or the teacher list and binds the actions that open it. Every dialog follows the
 * same path. Run stores its input, hides the bar and opens modally. A button click then checks
 * BeforeWriting when one is set, asks for a path, and passes a job built from the stored input to
 * RunExportWindowed with both export buttons. The timesheet and KBS dialogs share one month check
 * that uses the view's filter; the pay approval dialog runs that check with no filter. Lay gives
 * all four dialogs the same arrangement.
 */
#include "reports/forms/ReportForms.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/Engine.h"
#include "refdata/forms/TeacherForms.h"
#include "reports/ApprovalBook.h"
#include "reports/KbsSheet.h"
#include "reports/Statement.h"
#include "reports/forms/ExportFrameForm.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/MonthCheckForm.h"
#include "workspace/forms/PuanViewForm.h"

namespace dersova {

namespace {

// Fixed at 16 px tall so it fits the fixed-size dialogs.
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

// The PDF button carries the shared kSaveAsPdf text and the object name "btnPdf".
QPushButton* PdfButton(QWidget* parent) { return NamedButton(parent, kSaveAsPdf, "btnPdf"); }

// Action button left with "PDF olarak kaydet" beside it, "Kapat" right, the progress bar above them.
void Lay(QDialog* d, QWidget* top, QProgressBar* bar, QPushButton* action, QPushButton* pdf, QPushButton* close) {
  // The action and PDF buttons sit on the left and Kapat on the right, with a stretch between
  // them.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(action);
  buttons->addWidget(pdf);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* v = new QVBoxLayout(d);
  if (top) v->addWidget(top);
  // This stretch pushes the bar and buttons to the bottom of the fixed-size dialog, whatever
  // height the top widget takes.
  v->addStretch();
  v->addWidget(bar);
  v->addLayout(buttons);
  // Enter triggers the action button. Only Kapat is connected here; callers connect the other two.
  action->setDefault(true);
  QObject::connect(close, &QPushButton::clicked, d, &QDialog::reject);
}

}  // namespace

// ---- PUANTAJ YAZDIR -------------------------------------------------------------------

TPuanPrintForm::TPuanPrintForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TPuanPrintForm");
  setWindowTitle("PUANTAJ YAZDIR");
  // The fixed size, together with the bar keeping its space while hidden, keeps the dialog from
  // resizing when an export starts.
  setFixedSize(360, 130);
  cbWeekly = new QCheckBox("Haftalık Bazlı", this);
  cbWeekly->setObjectName("cbWeekly");
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnPdf = PdfButton(this);
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  Lay(this, cbWeekly, Progress, btnExcel, btnPdf, btnClose);
  connect(btnExcel, &QPushButton::clicked, this, &TPuanPrintForm::ExcelBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TPuanPrintForm::PdfBtnClick);
}

// Each Run replaces the stored input and question. cbWeekly is not reset here.
int TPuanPrintForm::Run(const TimesheetInput& in, const std::string& leftOut, const std::string& school) {
  in_ = in;
  leftOut_ = leftOut;
  school_ = school;
  Progress->hide();
  btnExcel->setFocus();
  return exec();
}

void TPuanPrintForm::ExcelBtnClick() {
  // With no BeforeWriting set, there is no check. A false answer stops the export before any
  // dialog opens.
  if (BeforeWriting && !BeforeWriting()) return;
  // Teachers with hours that the view's boxes leave out are not printed without a word.
  if (!leftOut_.empty() && !AskWarning(leftOut_)) return;
  // The proposed file name depends on the weekly box and the school text at click time. The PDF
  // path gets no proposed name.
  const QString path =
      AskExportPath(this, kFiltersXlsFirst, Q(TimesheetFileName(e_.io, cbWeekly->isChecked(), school_)));
  if (path.isEmpty()) return;
  // This works on a copy, so the weekly state at click time is used and in_ stays unchanged for
  // the next click.
  TimesheetInput in = in_;
  in.weekly = cbWeekly->isChecked();
  RunExportWindowed(this, Progress, {btnExcel, btnPdf}, path, TimesheetJob(e_, in));
}

void TPuanPrintForm::PdfBtnClick() {
  if (BeforeWriting && !BeforeWriting()) return;
  // The PDF button asks the same left-out question as the Excel button.
  if (!leftOut_.empty() && !AskWarning(leftOut_)) return;
  const QString path = AskPdfPath(this);
  if (path.isEmpty()) return;
  TimesheetInput in = in_;
  in.weekly = cbWeekly->isChecked();
  RunExportWindowed(this, Progress, {btnPdf, btnExcel}, path, TimesheetJob(e_, in));
}

// ---- KBS için Excel'e Aktar -------------------------------------------------------------

TKbsExportForm::TKbsExportForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TKbsExportForm");
  setWindowTitle("KBS için Excel'e Aktar");
  setFixedSize(360, 130);
  btnExport = NamedButton(this, "Aktar", "btnExport");
  btnPdf = PdfButton(this);
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  auto* note = new QLabel("Ayın ek ders saatleri KBS kodlarına göre aktarılır.", this);
  note->setWordWrap(true);
  Lay(this, note, Progress, btnExport, btnPdf, btnClose);
  connect(btnExport, &QPushButton::clicked, this, &TKbsExportForm::PrintBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TKbsExportForm::PdfBtnClick);
}

// The teacher numbers, F and L are kept unchanged and passed to KbsJob on each click.
int TKbsExportForm::Run(const std::vector<int>& teachers, int F, int L) {
  teachers_ = teachers;
  F_ = F;
  L_ = L;
  Progress->hide();
  btnExport->setFocus();
  return exec();
}

// Both KBS buttons check BeforeWriting before asking for a path.
void TKbsExportForm::PrintBtnClick() {
  if (BeforeWriting && !BeforeWriting()) return;
  const QString path = AskExportPath(this, kFiltersXlsFirst);
  if (path.isEmpty()) return;
  RunExportWindowed(this, Progress, {btnExport, btnPdf}, path, KbsJob(e_, teachers_, F_, L_));
}

void TKbsExportForm::PdfBtnClick() {
  if (BeforeWriting && !BeforeWriting()) return;
  const QString path = AskPdfPath(this);
  if (path.isEmpty()) return;
  RunExportWindowed(this, Progress, {btnPdf, btnExport}, path, KbsJob(e_, teachers_, F_, L_));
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
  btnPdf = PdfButton(this);
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  Lay(this, top, Progress, btnExcel, btnPdf, btnClose);
  connect(btnExcel, &QPushButton::clicked, this, &TPayApprovalForm::PrintBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TPayApprovalForm::PdfBtnClick);
}

// The date field is not cleared, so the last typed date is offered again.
int TPayApprovalForm::Run(const std::vector<int>& teachers) {
  teachers_ = teachers;
  Progress->hide();
  edDate->setFocus();
  return exec();
}

void TPayApprovalForm::PrintBtnClick() { Export(false); }
void TPayApprovalForm::PdfBtnClick() { Export(true); }

void TPayApprovalForm::Export(bool pdf) {
  // Refused before the file is asked for: no week, nothing to write.
  const auto week = ApprovalWeekOf(e_, S(edDate->text().trimmed()));
  // A refused date shows kApprovalDateRefused and returns focus to the field. Because this runs
  // first, a bad date never triggers the month check.
  if (!week) {
    ShowWarning(kApprovalDateRefused);
    edDate->setFocus();
    return;
  }
  if (BeforeWriting && !BeforeWriting()) return;
  const QString path = pdf ? AskPdfPath(this) : AskExportPath(this, kFiltersXlsxFirst);
  if (path.isEmpty()) return;
  // The clicked button is listed first; both are disabled while ApprovalJob runs for the week
  // found.
  RunExportWindowed(this, Progress, {pdf ? btnPdf : btnExcel, pdf ? btnExcel : btnPdf}, path,
                    ApprovalJob(e_, teachers_, *week));
}

// ---- ÖĞRETMEN EK DERS BİLDİRİMİ ---------------------------------------------------------

TStatementForm::TStatementForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TStatementForm");
  setWindowTitle(kStatementTitle);
  setFixedSize(430, 150);
  auto* top = new QWidget(this);
  auto* choice = new QVBoxLayout(top);
  choice->setContentsMargins(0, 0, 0, 0);
  rbSelected = new QRadioButton(top);
  rbSelected->setObjectName("rbSelected");
  rbListed = new QRadioButton(top);
  rbListed->setObjectName("rbListed");
  choice->addWidget(rbSelected);
  choice->addWidget(rbListed);
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnPdf = PdfButton(this);
  btnClose = NamedButton(this, "Kapat", "btnClose");
  Progress = HiddenBar(this);
  Lay(this, top, Progress, btnExcel, btnPdf, btnClose);
  connect(btnExcel, &QPushButton::clicked, this, &TStatementForm::ExcelBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TStatementForm::PdfBtnClick);
}

// selected_ stays 0 unless the given teacher is among the listed ones. For example, selected 7
// with listed {3, 7} gives 7, while listed {3} gives 0.
int TStatementForm::Run(const TimesheetInput& listed, int selected, int withHours) {
  listed_ = listed;
  selected_ = 0;
  for (int t : listed_.teachers) selected_ = t == selected ? t : selected_;
  const TeacherType* t = e_.Teacher(selected_);
  // With no usable selected teacher, the first radio reads "Seçili öğretmen yok" and is disabled.
  rbSelected->setText(t ? Q("Seçili öğretmen: " + t->Name.Get()) : QString("Seçili öğretmen yok"));
  rbSelected->setEnabled(t != nullptr);
  // How many the view's filters let through of those with hours, as the view counts them.
  const int n = static_cast<int>(listed_.teachers.size());
  // For example, 12 listed teachers out of 15 with hours reads "Listedeki bütün öğretmenler (12 /
  // 15 öğretmen)".
  rbListed->setText(Q("Listedeki bütün öğretmenler (" + std::to_string(n) + " / " + std::to_string(withHours) +
                      " öğretmen)"));
  rbListed->setEnabled(n > 0);
  (t ? rbSelected : rbListed)->setChecked(true);
  // When there is neither a selected teacher nor anyone listed, both export buttons are disabled.
  btnExcel->setEnabled(t || n > 0);
  btnPdf->setEnabled(t || n > 0);
  Progress->hide();
  btnExcel->setFocus();
  return exec();
}

// With rbListed chosen, everything listed is returned as it is.
TimesheetInput TStatementForm::Chosen() const {
  if (!rbSelected->isChecked()) return listed_;
  TimesheetInput one = listed_;
  one.teachers.clear();
  one.rowLists.clear();
  // rowLists is matched to teachers by index. If rowLists is shorter, the teacher is kept without
  // a line list. A teacher number listed twice is copied once for each occurrence.
  for (size_t i = 0; i < listed_.teachers.size(); ++i)
    if (listed_.teachers[i] == selected_) {
      one.teachers.push_back(selected_);
      if (i < listed_.rowLists.size()) one.rowLists.push_back(listed_.rowLists[i]);
    }
  return one;
}

void TStatementForm::Export(const QString& path, QPushButton* clicked) {
  // An empty path means the dialog was cancelled or PDF is unavailable.
  if (path.isEmpty()) return;
  // The other export button is always disabled alongside the clicked one. Chosen() is read at this
  // point, so the current radio choice decides what is written.
  RunExportWindowed(this, Progress, {clicked, clicked == btnPdf ? btnExcel : btnPdf}, path,
                    StatementJob(e_, Chosen()));
}

// The path is asked for before Export runs, and Export receives whatever was answered, including
// an empty path.
void TStatementForm::ExcelBtnClick() { Export(AskExportPath(this, kFiltersXlsFirst), btnExcel); }
void TStatementForm::PdfBtnClick() { Export(AskPdfPath(this), btnPdf); }

// ---- Connections ------------------------------------------------------------------------

void ConnectReports(TPuanViewForm* view, TTeacherForm* teachers, Engine& engine) {
  // Either argument may be null; only the dialogs for the non-null ones are created.
  if (view) {
    auto* print = new TPuanPrintForm(engine, view);
    auto* kbs = new TKbsExportForm(engine, view);
    // The action reads view->View() at call time, so the current lines, summary and filter are
    // used; the QWidget argument is ignored.
    view->PrintAction = [view, print](QWidget*, const std::vector<int>& rows, int F, int L) {
      TimesheetInput in;
      in.teachers = rows;
      in.rowLists = view->View().defLists;
      in.columns = view->View().summary;
      in.F = F;
      in.L = L;
      // The view's left-out question and its filter's school text go to Run with the input.
      print->Run(in, view->View().LeftOutQuestion(), view->View().filter.school);
    };
    // The KBS dialog receives the rows, F and L unchanged.
    view->KbsAction = [kbs](QWidget*, const std::vector<int>& rows, int F, int L) { kbs->Run(rows, F, L); };
    // The month's check asks before either is written, naming what the view's filters leave out.
    print->BeforeWriting = kbs->BeforeWriting = [view, &engine] {
      return MonthCheckAllowsWriting(engine.io, &view->View().filter);
    };
    auto* statement = new TStatementForm(engine, view);
    // Built like the print input. The current row's teacher and the view's count of teachers with
    // hours are passed as well.
    view->StatementAction = [view, statement](QWidget*, const std::vector<int>& rows, int selected, int F, int L) {
      TimesheetInput in;
      in.teachers = rows;
      in.rowLists = view->View().defLists;
      in.columns = view->View().summary;
      in.F = F;
      in.L = L;
      statement->Run(in, selected, view->View().TeachersWithHours());
    };
  }
  if (teachers) {
    // The approval dialog is a child of the teacher list.
    auto* approval = new TPayApprovalForm(engine, teachers);
    approval->BeforeWriting = [&engine] { return MonthCheckAllowsWriting(engine.io, nullptr); };  // every teacher
    // The teacher numbers are fetched anew from engine.io each time, so every teacher known at
    // that moment is included.
    teachers->onPayApproval = [approval, &engine] { approval->Run(AllTeacherNumbers(engine.io)); };
  }
}

}  // namespace dersova
