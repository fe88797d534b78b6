#pragma once
// "ÖĞRETMENLERİ AL" of the staff-list workbook: the export steps of the school
// information system, the file choice and the import.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace dersova {

class TIOObj;

class TStaffImportForm : public QDialog {
  Q_OBJECT
 public:
  TStaffImportForm(TIOObj& io, QWidget* parent = nullptr);

  QLineEdit* FileEdit() const { return file_; }
  QPushButton* FindButton() const { return find_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  // The file dialog; tests put their own chooser here.
  std::function<QString(QWidget*)> ChooseFile;

  void FindClick();
  // Imports the chosen file and tells how many teachers were added; closes with
  // "Tamam" when it was read, stays open with the reason when it was not.
  void OkClick();

 private:
  TIOObj& io_;
  QLineEdit* file_;
  QPushButton *find_, *ok_, *cancel_;
};

// Opens the form modally; returns its result (QDialog::Accepted after an import).
int RunTeacherWorkbookImport(QWidget* parent, TIOObj& io);


}  // namespace dersova
