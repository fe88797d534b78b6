#pragma once
// "DOSYA BAKIMI": reload the term from its files, or empty its teachers, months and
// holidays. Ends Accepted ("Tamam") in both cases, and the main window reloads the term.
#include <QDialog>

#include "backup/Maintenance.h"
#include "store/TermStore.h"

class QPushButton;
class QRadioButton;

namespace dersova {

class TMaintenanceForm : public QDialog {
  Q_OBJECT
 public:
  TMaintenanceForm(QWidget* parent, TIOObj& io);
  // Clears the choice, then runs modally.
  int Open();
  MaintenanceChoice Choice() const;

  QRadioButton* rbReload;
  QRadioButton* rbClearAll;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void OkClick();
  TIOObj& io_;
};

}  // namespace dersova
