/*
 * Asks for the school's net backup passphrase in hidden fields. When firstTime is set, a second
 * field is shown and the entry must have at least kMinPassphraseChars characters. "Tamam" runs
 * Confirm, which accepts the dialog only when the checks pass. Ask runs the dialog, copies the
 * text out on acceptance and clears both fields on either outcome.
 */
#include "backup/forms/PassphraseDialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/NetBackup.h"
#include "backup/SealedBackup.h"
#include "widgets/DialogParts.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

TPassphraseDialog::TPassphraseDialog(QWidget* parent, bool firstTime) : QDialog(parent), firstTime_(firstTime) {
  setObjectName("PassphraseDialog");
  setWindowTitle("Yedek Parolası");
  setModal(true);
  lblInfo = Named<QLabel>(this, "lblInfo");
  lblInfo->setWordWrap(true);
  lblInfo->setText(firstTime
                       ? "Net yedekler sunucuya gönderilmeden önce okulun yedek parolasıyla şifrelenir. Bu ilk "
                         "yedek: parolayı belirleyin (en az 8 karakter) ve aynısını bir kez daha yazın.\n\n"
                         "Parolayı güvenli bir yerde saklayın: parola olmadan sunucudaki yedekler geri alınamaz."
                       : "Okulun net yedek parolasını yazın.");
  edPass = Named<QLineEdit>(this, "edPass");
  edPass->setEchoMode(QLineEdit::Password);
  edAgain = Named<QLineEdit>(this, "edAgain");
  edAgain->setEchoMode(QLineEdit::Password);
  auto* fields = new QFormLayout;
  fields->addRow("Parola :", edPass);
  // edAgain is always created but added to the form only on the first time. Confirm compares it
  // only when firstTime_ is set, so the hidden field is never checked.
  if (firstTime)
    fields->addRow("Parola (tekrar) :", edAgain);
  else
    edAgain->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addLayout(fields);
  layout->addLayout(MakeOkCancelRow(this, btnOk, btnCancel));
  setMinimumWidth(420);
  connect(btnOk, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  edPass->setFocus();
}

// An empty entry does nothing and the dialog stays open. The length is counted in code points
// through toUcs4, so a character outside the BMP counts once even though it takes two UTF-16
// units.
void TPassphraseDialog::Confirm() {
  if (edPass->text().isEmpty()) return;
  if (firstTime_ && static_cast<size_t>(edPass->text().toUcs4().size()) < kMinPassphraseChars) {
    ShowWarning(kShortPassphraseText);
    return;
  }
  if (firstTime_ && edPass->text() != edAgain->text()) {
    ShowWarning("İki parola aynı değil; yeniden yazın.");
    // Only the repeat field is cleared, so the user types it again against the first entry.
    edAgain->clear();
    edAgain->setFocus();
    return;
  }
  accept();
}

bool TPassphraseDialog::Ask(std::string& out) {
  const bool ok = exec() == QDialog::Accepted;
  if (ok) out = S(edPass->text());
  // What was typed does not outlive the question.
  edPass->clear();
  edAgain->clear();
  return ok;
}

}  // namespace dersova
