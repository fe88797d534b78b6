#pragma once
// "Yedek Parolası": the school's net backup passphrase, typed hidden. The first time it is
// set it is typed twice; what was typed lives only in memory.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dersova {

class TPassphraseDialog : public QDialog {
  Q_OBJECT
 public:
  TPassphraseDialog(QWidget* parent, bool firstTime);
  // Shows the dialog; true with the passphrase in out on "Tamam".
  bool Ask(std::string& out);

  QLabel* lblInfo;
  QLineEdit* edPass;
  QLineEdit* edAgain;  // only the first time
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void Confirm();
  bool firstTime_;
};

}  // namespace dersova
