/*
 * Shows the staff-list import dialog: the export steps as plain-text labels, a read-only file
 * field that "Bul" fills, and "Tamam", which imports the chosen workbook into the store. FindClick
 * saves the store first and then asks ChooseFile for a path. The constructor sets ChooseFile to an
 * Excel open dialog, and tests can replace it. OkClick runs the import under a wait cursor and
 * shows either the report or the failure reason. It closes the dialog only when the file was read;
 * an empty file field simply accepts.
 */
#include "refdata/forms/StaffImportForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "refdata/StaffImport.h"
#include "refdata/forms/FormParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {
// The export steps as the school information system names them (spacing as shown there).
const char* const kSteps[] = {
    "E-okul'dan aşağıdaki şekilde personel listesini excele aktarın.",
    "Daha sonra BUL a tıklayın.  Excel dosyasını seçip TAMAM'a  tıklayın.",
    "1. Ortaöğretim Kurum İşlemleri",
    "2 .Okul Bilgileri",
    "3. Okul Bilgileri",
    "4.Yazdır",
    "5.Personel Listesi",
    "6.Tamam'a tıklayın",
    "7. Export Report",
    "8.Microsoft Excel 97-2000 Data Only (XLS)  yi seçin",
    "9. Dosya'ya bir isim verip OK'e tıklayın.",
};

// QFileDialog returns an empty string when the user cancels, and FindClick treats that as no
// choice.
QString DefaultChooser(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, "Personel Listesi", QString(),
                                      "Excel 2003 (*.xls);;Excel 2007 ve sonrası (*.xlsx)");
}
}  // namespace

TStaffImportForm::TStaffImportForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("StaffImportForm");
  setWindowTitle("ÖĞRETMENLERİ AL");
  ChooseFile = DefaultChooser;

  auto* steps = new QVBoxLayout;
  // An 8-pixel gap separates the two introductory lines (indices 0 and 1) from the numbered steps,
  // which start at index 2.
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    auto* l = new QLabel(Q(kSteps[i]), this);
    // The steps are shown as plain text, so no character in them is read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    if (i == 2) steps->addSpacing(8);
    steps->addWidget(l);
  }
  file_ = new QLineEdit(this);
  file_->setObjectName("edFileName");
  file_->setReadOnly(true);
  // The path comes only from the chooser, so the field can neither be typed into nor focused.
  file_->setFocusPolicy(Qt::NoFocus);
  find_ = MakeButton(this, "btnFind", "Bul");
  ok_ = new QPushButton("Tamam", this);
  ok_->setObjectName("btnOk");
  ok_->setDefault(true);
  cancel_ = MakeButton(this, "btnCancel", "İptal");

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel("Dosya Adı", this));
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(find_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(steps);
  layout->addSpacing(8);
  layout->addLayout(fileRow);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  connect(find_, &QPushButton::clicked, this, &TStaffImportForm::FindClick);
  connect(ok_, &QPushButton::clicked, this, &TStaffImportForm::OkClick);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TStaffImportForm::FindClick() {
  // The store is saved before the file dialog opens; the result of SaveAllOrWarn is not consulted,
  // so the file choice goes on either way.
  SaveAllOrWarn(io_);
  // A null ChooseFile gives an empty path, and an empty path leaves the field unchanged.
  const QString path = ChooseFile ? ChooseFile(this) : QString();
  if (!path.isEmpty()) file_->setText(path);
  ok_->setFocus();
}

void TStaffImportForm::OkClick() {
  // With no file chosen, "Tamam" closes the dialog as accepted without importing anything.
  if (file_->text().isEmpty()) {
    accept();
    return;
  }
  // The button stays disabled for the length of the import and is enabled again before the report
  // is shown.
  ok_->setEnabled(false);
  std::string report;
  bool read = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Any std::exception from reading or importing becomes the report text along with its message;
  // read stays false, so the dialog stays open after the warning.
  try {
    report = StaffImportReport(ImportTeachersFromWorkbook(io_, S(file_->text())));
    read = true;
  } catch (const std::exception& e) {
    report = std::string("Öğretmenler alınamadı; hiçbir öğretmen eklenmedi.\n\n") + e.what();
  }
  // The cursor is restored before ShowWarning, so the report does not appear under the wait
  // cursor.
  QApplication::restoreOverrideCursor();
  ok_->setEnabled(true);
  ShowWarning(report);
  if (read) accept();
}

int RunTeacherWorkbookImport(QWidget* parent, TIOObj& io) {
  TStaffImportForm form(io, parent);
  return form.exec();
}

}  // namespace dersova
