#pragma once
// "AYARLAR": institution code, school heading lines and the two signature blocks.
#include <QDialog>

#include "store/TermStore.h"

class QLineEdit;
class QPushButton;

namespace dersova {

class TOptionForm : public QDialog {
  Q_OBJECT
 public:
  TOptionForm(QWidget* parent, TIOObj& io);
  // Fills the fields from the open term, then runs modally.
  int Open();

  QLineEdit* edKurumKodu;
  QLineEdit* edHeading[3];
  QLineEdit* edSigner1[2];
  QLineEdit* edSigner2[2];
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void ApplyOkRule();
  void Store();
  TIOObj& io_;
};

}  // namespace dersova
