/*
 * Builds the two password dialogs. In the sign-in dialog TEnPassForm, Tamam and Değiştir are
 * enabled only while the typed text matches the stored password, or while no password is set.
 * Değiştir opens TEnPassEditForm; after it closes, the buttons and the two instruction lines are
 * recomputed from the global record, which it may have changed. TEnPassEditForm stores the new
 * text through SetPassword only while both fields hold the same text, so two empty fields remove
 * the password.
 */
#include "shell/forms/PasswordForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Password.h"
#include "widgets/AppEvents.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"

namespace dersova {

namespace {

// Both dialogs use this field, so what is set and what is later typed are upper-cased and limited
// to kPasswordMaxChars in the same way, and they can be compared directly.
QLineEdit* PasswordField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setEchoMode(QLineEdit::Password);
  e->setMaxLength(kPasswordMaxChars);
  e->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // shown as "*"
  InstallTurkishUpper(e);
  return e;
}

QPushButton* Button(QWidget* parent, const char* text, const char* name) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // autoDefault is off, so a focused button does not take over Enter. Only the button marked as
  // default reacts to Enter.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TEnPassEditForm::TEnPassEditForm(QWidget* parent, TIOObj& io) : QDialog(parent), io_(io) {
  setObjectName("EnPassEditForm");
  setWindowTitle("ŞİFRE DEĞİŞTİR");
  setModal(true);
  setFixedSize(294, 172);
  edNew = PasswordField(this, "edNew");
  edRepeat = PasswordField(this, "edRepeat");
  btnOk = Button(this, "Tamam", "btnOk");
  btnOk->setDefault(true);  // Enter confirms, while the button is enabled
  btnCancel = Button(this, "İptal", "btnCancel");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Yeni Şifre", this), 0, 0);
  grid->addWidget(edNew, 0, 1);
  grid->addWidget(new QLabel("Yeni Şifre (tekrar)", this), 1, 0);
  grid->addWidget(edRepeat, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);
  connect(edNew, &QLineEdit::textChanged, this, [this] { ApplyOkRule(); });
  connect(edRepeat, &QLineEdit::textChanged, this, [this] { ApplyOkRule(); });
  // SetPassword also writes global.prg, and accept follows only when that call returns normally.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    Guarded(this, [this] {
      SetPassword(io_, S(edNew->text()));
      accept();
    });
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Both fields are cleared each time, so an earlier entry is never shown. The rule then enables
// Tamam, because two empty texts are equal; confirming at that point removes the password.
int TEnPassEditForm::Open() {
  edNew->clear();
  edRepeat->clear();
  ApplyOkRule();
  edNew->setFocus();
  return exec();
}

void TEnPassEditForm::ApplyOkRule() {
  btnOk->setEnabled(PasswordChangeAllowed(S(edNew->text()), S(edRepeat->text())));
}

TEnPassForm::TEnPassForm(QWidget* parent, TIOObj& io, TEnPassEditForm& editForm)
    : QDialog(parent), io_(io), editForm_(editForm) {
  setObjectName("EnPassForm");
  setWindowTitle("KULLANICI ŞİFRESİ");
  setModal(true);
  setFixedSize(294, 172);
  edPassword = PasswordField(this, "edPassword");
  btnOk = Button(this, "Tamam", "btnOk");
  btnChange = Button(this, "Değiştir", "btnChange");
  lblLine1 = new QLabel(kEnPassLine1, this);
  lblLine1->setObjectName("lblLine1");
  lblLine2 = new QLabel(kEnPassLine2, this);
  lblLine2->setObjectName("lblLine2");
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Şifreniz", this));
  row->addWidget(edPassword, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnChange);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addSpacing(6);
  layout->addWidget(lblLine1);
  layout->addWidget(lblLine2);
  layout->addStretch();
  layout->addLayout(buttons);
  connect(edPassword, &QLineEdit::textChanged, this, [this] { ApplyButtonRule(); });
  // Tamam only closes the dialog with Accepted. Signing in is left to the caller, which reads
  // Typed.
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  // The edit dialog's result is ignored: both rules are simply recomputed. If a new password now
  // differs from the typed text, both buttons become disabled until it is typed.
  connect(btnChange, &QPushButton::clicked, this, [this] {
    editForm_.Open();
    ApplyButtonRule();
    ApplyInstructions();
  });
}

int TEnPassForm::Open() {
  edPassword->clear();
  ApplyButtonRule();
  ApplyInstructions();
  edPassword->setFocus();
  return exec();
}

std::string TEnPassForm::Typed() const { return S(edPassword->text()); }

// With no password set, any text matches, so both buttons are enabled even for an empty field.
// Each call marks Tamam as the default button again.
void TEnPassForm::ApplyButtonRule() {
  const bool ok = PasswordMatches(io_.GlobalData, S(edPassword->text()));
  btnOk->setEnabled(ok);
  btnChange->setEnabled(ok);
  btnOk->setDefault(true);  // Enter signs in, while the button is enabled
}

// With a password set, the first line is emptied and the second asks for the password. Without
// one, the lines say how to enter and how to set a password.
void TEnPassForm::ApplyInstructions() {
  const bool set = HasPassword(io_.GlobalData);
  lblLine1->setText(set ? QString() : QString(kEnPassLine1));
  lblLine2->setText(set ? QString(kEnPassLine2Set) : QString(kEnPassLine2));
}

}  // namespace dersova
