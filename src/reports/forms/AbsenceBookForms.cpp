/*
 * Builds the two absence-book export dialogs: a monthly one that lists one month's teachers in a
 * grid, narrowed by the Kadrolu, Sözleşmeli and Görevli boxes, and a yearly one for a single
 * teacher. Each time the monthly dialog opens, Open calls Prepare, which loads the four stored
 * layout numbers into their fields, records the date and calls Rebuild to refill choice_. Box
 * clicks and grid double-clicks then change choice_ and refresh the grid. Export validates and
 * saves the layout, asks for a path and hands AbsenceMonthJob to RunExportWindowed. The yearly
 * dialog keeps the teacher number given to Open and exports AbsenceYearJob for it.
 */
#include "reports/forms/AbsenceBookForms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "reports/forms/ExportFrameForm.h"
#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// Each layout field takes at most three characters; whether the text is a usable number is decided
// later, by ParseAbsenceLayout in Export.
QLineEdit* SettingField(QWidget* parent, const char* name) {
  auto* ed = new QLineEdit(parent);
  ed->setObjectName(name);
  ed->setMaxLength(3);
  ed->setFixedWidth(50);
  return ed;
}

// Starts hidden and without text; it appears while an export runs, and RunExportWindowed hides it
// again. Unlike the report dialogs' bar, it gives up its space while hidden.
QProgressBar* HiddenBar(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName("Progress");
  bar->setTextVisible(false);
  bar->hide();
  return bar;
}

}  // namespace

// ---- DEVAMSIZLIK DEFTERİ ---------------------------------------------------------

TDevamsizlikDefteriForm::TDevamsizlikDefteriForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TDevamsizlikDefteriForm");
  setWindowTitle("DEVAMSIZLIK DEFTERİ");

  cbKadrolu = new QCheckBox("Kadrolu", this);
  cbKadrolu->setObjectName("cbKadrolu");
  // Only Kadrolu starts checked; the other two boxes start clear.
  cbKadrolu->setChecked(true);
  cbSozlesmeli = new QCheckBox("Sözleşmeli", this);
  cbSozlesmeli->setObjectName("cbSozlesmeli");
  cbGorevli = new QCheckBox("Görevli", this);
  cbGorevli->setObjectName("cbGorevli");
  auto* boxes = new QHBoxLayout;
  for (QCheckBox* b : {cbKadrolu, cbSozlesmeli, cbGorevli}) {
    boxes->addWidget(b);
    // Every click re-reads all three boxes in Rebuild, so the grid always follows the current
    // combination, including the one with every box clear.
    connect(b, &QCheckBox::clicked, this, [this] { Rebuild(); });
  }
  boxes->addStretch();

  edFont = SettingField(this, "edFont");
  edName = SettingField(this, "edName");
  edDay = SettingField(this, "edDay");
  edSummary = SettingField(this, "edSummary");
  auto* settings = new QHBoxLayout;
  // The label and field pairs are laid out left to right in this order on one row.
  const std::pair<const char*, QLineEdit*> fields[] = {
      {"Yazı Fontu", edFont}, {"Adı", edName}, {"Devam", edDay}, {"Toplam", edSummary}};
  for (const auto& [label, ed] : fields) {
    settings->addWidget(new QLabel(label, this));
    settings->addWidget(ed);
  }
  settings->addStretch();

  lbMonth = new QLabel(this);
  lbMonth->setObjectName("lbMonth");
  QFont bold = lbMonth->font();
  bold.setBold(true);
  lbMonth->setFont(bold);

  Grid = new ViewGrid(this);
  Grid->setObjectName("DefGrid");
  Grid->setFont(QFont("Calibri", 9));
  // The grid draws choice_.view directly, so any change to choice_ shows only after
  // Grid->Refresh().
  Grid->SetView(&choice_.view, &e_.io, kAbsenceChoiceColumns);
  for (int c = 0; c < kAbsenceChoiceColumns; ++c) Grid->setColumnWidth(c, kAbsenceChoiceWidths[c]);
  Grid->setToolTip("Deftere satır olarak eklemek ya da çıkarmak için çift tıklayın");
  connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
    // When Flip returns false, the handler returns at once: nothing is saved and the grid is not
    // refreshed.
    const int row = Grid->CurrentGridRow();
    if (!choice_.Flip(e_, row)) return;
    try {
      // A failed save only warns. The flipped row stays changed in memory and the grid is still
      // refreshed.
      e_.io.SaveOptions();
    } catch (const std::exception& ex) {
      ShowWarning(ex.what());
    }
    Grid->Refresh();
  });

  Progress = HiddenBar(this);
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnPdf = NamedButton(this, kSaveAsPdf, "btnPdf");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  btnExcel->setDefault(true);
  connect(btnExcel, &QPushButton::clicked, this, &TDevamsizlikDefteriForm::ExcelBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TDevamsizlikDefteriForm::PdfBtnClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Progress, 1);
  buttons->addWidget(btnExcel);
  buttons->addWidget(btnPdf);
  buttons->addWidget(btnClose);

  auto* root = new QVBoxLayout(this);
  root->addLayout(boxes);
  root->addLayout(settings);
  root->addWidget(lbMonth);
  root->addWidget(Grid, 1);
  root->addLayout(buttons);
  resize(420, 520);
}

void TDevamsizlikDefteriForm::Prepare(int bookDate) {
  // A new term gets the four defaults the first time the dialog opens.
  if (EnsureAbsenceLayout(e_.io.Options)) {
    // The options are saved only when EnsureAbsenceLayout reports that it added the defaults. If
    // that save fails, the fields still show the defaults.
    try {
      e_.io.SaveOptions();
    } catch (const std::exception& ex) {
      ShowWarning(ex.what());
    }
  }
  // The fields are always reloaded from the stored layout, so edits left unexported at the last
  // opening are discarded.
  const AbsenceLayout l = StoredAbsenceLayout(e_.io.Options);
  edFont->setText(QString::number(l.font));
  edName->setText(QString::number(l.name));
  edDay->setText(QString::number(l.day));
  edSummary->setText(QString::number(l.summary));
  // The date must be stored before Rebuild, which passes choice_.date to choice_.Prepare. Later
  // box clicks reuse the same date.
  choice_.date = bookDate;
  Rebuild();
}

void TDevamsizlikDefteriForm::Rebuild() {
  choice_.kadrolu = cbKadrolu->isChecked();
  choice_.sozlesmeli = cbSozlesmeli->isChecked();
  choice_.gorevli = cbGorevli->isChecked();
  choice_.Prepare(e_, choice_.date);
  lbMonth->setText(Q(choice_.month));
  Grid->Refresh();
}

// Prepare runs on every opening, so the layout, month label and grid are current before exec()
// blocks and returns the dialog's result.
int TDevamsizlikDefteriForm::Open(int bookDate) {
  Prepare(bookDate);
  Grid->setFocus();
  return exec();
}

void TDevamsizlikDefteriForm::ExcelBtnClick() { Export(false); }
void TDevamsizlikDefteriForm::PdfBtnClick() { Export(true); }

// The layout is validated first. Refused text shows kAbsenceLayoutRefused, and no file dialog
// opens.
void TDevamsizlikDefteriForm::Export(bool pdf) {
  const auto layout = ParseAbsenceLayout(S(edFont->text().trimmed()), S(edName->text().trimmed()),
                                         S(edDay->text().trimmed()), S(edSummary->text().trimmed()));
  if (!layout) {
    ShowWarning(kAbsenceLayoutRefused);
    return;
  }
  // The layout is stored and saved before the path is asked for, so cancelling the file dialog
  // still keeps the edited layout. A failed save stops the export.
  StoreAbsenceLayout(e_.io.Options, *layout);
  try {
    e_.io.SaveOptions();
  } catch (const std::exception& ex) {
    ShowWarning(ex.what());
    return;
  }
  const QString path = pdf ? AskPdfPath(this) : AskExportPath(this, kFiltersXlsFirst);
  // The clicked button comes first and both are disabled during the run. The job exports
  // choice_.teachers as it stands for choice_.date.
  if (!path.isEmpty())
    RunExportWindowed(this, Progress, {pdf ? btnPdf : btnExcel, pdf ? btnExcel : btnPdf}, path,
                      AbsenceMonthJob(e_, choice_.teachers, choice_.date));
  // Focus returns to the grid even when the file dialog was cancelled.
  Grid->setFocus();
}

// ---- YILLIK DEVAMSIZLIK DEFTERİ ---------------------------------------------------

TYillikDevamsizlikForm::TYillikDevamsizlikForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TYillikDevamsizlikForm");
  setWindowTitle("YILLIK DEVAMSIZLIK DEFTERİ");
  rbSelection = new QRadioButton("Seçim", this);
  rbSelection->setObjectName("rbSelection");
  rbAll = new QRadioButton("Tüm Öğretmenler", this);
  rbAll->setObjectName("rbAll");
  lbTeacher = new QLabel(this);
  lbTeacher->setObjectName("lbTeacher");
  Progress = HiddenBar(this);
  btnExcel = NamedButton(this, "Excel'e Aktar", "btnExcel");
  btnPdf = NamedButton(this, kSaveAsPdf, "btnPdf");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  btnExcel->setDefault(true);
  connect(btnExcel, &QPushButton::clicked, this, &TYillikDevamsizlikForm::ExcelBtnClick);
  connect(btnPdf, &QPushButton::clicked, this, &TYillikDevamsizlikForm::PdfBtnClick);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  auto* choice = new QHBoxLayout;
  choice->addWidget(rbSelection);
  choice->addWidget(rbAll);
  choice->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnExcel);
  buttons->addWidget(btnPdf);
  buttons->addWidget(btnClose);
  auto* root = new QVBoxLayout(this);
  root->addLayout(choice);
  root->addWidget(lbTeacher);
  root->addWidget(Progress);
  root->addLayout(buttons);
  resize(360, 150);
}

// Each opening selects rbSelection. An unknown teacher number blanks the label and disables both
// export buttons.
int TYillikDevamsizlikForm::Open(int teacher) {
  teacher_ = teacher;
  rbSelection->setChecked(true);
  const TeacherType* t = e_.Teacher(teacher);
  lbTeacher->setText(t ? Q(t->Name.Get()) : QString());
  btnExcel->setEnabled(t != nullptr);
  btnPdf->setEnabled(t != nullptr);
  btnExcel->setFocus();
  return exec();
}

void TYillikDevamsizlikForm::ExcelBtnClick() {
  // The teacher is looked up again at click time; if the lookup fails, nothing happens.
  if (!e_.Teacher(teacher_)) return;
  const QString path = AskExportPath(this, kFiltersXlsFirst);
  // The Excel button is listed first, so it is the one disabled and restored along with the PDF
  // button.
  if (!path.isEmpty()) RunExportWindowed(this, Progress, {btnExcel, btnPdf}, path, AbsenceYearJob(e_, teacher_));
}

void TYillikDevamsizlikForm::PdfBtnClick() {
  if (!e_.Teacher(teacher_)) return;
  const QString path = AskPdfPath(this);
  if (!path.isEmpty()) RunExportWindowed(this, Progress, {btnPdf, btnExcel}, path, AbsenceYearJob(e_, teacher_));
}

}  // namespace dersova
