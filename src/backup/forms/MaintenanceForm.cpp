/*
 * Dialog that offers two maintenance choices as radio buttons, "Dosya Bakımlarını Yap" and "Bütün
 * Dosyaları Sil". Open unchecks both and disables "Tamam", and from then on each toggle lets
 * MaintenanceOkEnabled decide the button from Choice(). OkClick clears the term data only for the
 * clear-all choice and only after the user confirms, then ends the dialog Accepted for either
 * choice.
 */
#include "backup/forms/MaintenanceForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/AppEvents.h"
#include "widgets/WarningDialog.h"

namespace dersova {

TMaintenanceForm::TMaintenanceForm(QWidget* parent, TIOObj& io) : QDialog(parent), io_(io) {
  setObjectName("MaintenanceForm");
  setWindowTitle("DOSYA BAKIMI");
  setModal(true);

  auto* box = new QGroupBox(this);
  rbReload = new QRadioButton("Dosya Bakımlarını Yap", box);
  rbReload->setObjectName("rbReload");
  rbClearAll = new QRadioButton("Bütün Dosyaları Sil", box);
  rbClearAll->setObjectName("rbClearAll");
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(rbReload);
  boxLayout->addWidget(rbClearAll);

  btnOk = new QPushButton("Tamam", this);
  btnOk->setObjectName("btnOk");
  btnCancel = new QPushButton("İptal", this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box, 1);
  layout->addLayout(buttons);
  setFixedSize(245, 140);

  // toggled fires for the button being unchecked as well as for the one being checked, so Choice()
  // is read again after every change.
  for (QRadioButton* r : {rbReload, rbClearAll})
    connect(r, &QRadioButton::toggled, this, [this] { btnOk->setEnabled(MaintenanceOkEnabled(Choice())); });
  connect(btnOk, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TMaintenanceForm::Open() {
  // Exclusive radio buttons cannot be unchecked while exclusive.
  for (QRadioButton* r : {rbReload, rbClearAll}) {
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  // Set here as well because when both buttons were already unchecked, no toggled signal fires to
  // update the button.
  btnOk->setEnabled(false);
  return exec();
}

MaintenanceChoice TMaintenanceForm::Choice() const {
  if (rbReload->isChecked()) return MaintenanceChoice::Reload;
  if (rbClearAll->isChecked()) return MaintenanceChoice::ClearAll;
  return MaintenanceChoice::None;
}

void TMaintenanceForm::OkClick() {
  if (Choice() == MaintenanceChoice::ClearAll) {
    // A whole year of every teacher's data goes: the user confirms first.
    if (!AskWarning(kClearTermQuestion)) return;
    ClearTermData(io_);
  }
  accept();
}

}  // namespace dersova
