/*
 * Builds the AYARLAR dialog: a digits-only institution code, three upper-cased heading lines and
 * two signature blocks of two lines each. Open fills every field from the term through
 * LoadSettingsForm and runs the dialog modally. Tamam is enabled only while the code is non-empty.
 * Its click passes all fields to StoreSettings, which saves the term, and then accepts.
 */
#include "shell/forms/OptionForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Settings.h"
#include "widgets/AppEvents.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"

namespace dersova {

namespace {

// The object name makes each field findable by name, for example with findChild.
QLineEdit* Field(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

}  // namespace

TOptionForm::TOptionForm(QWidget* parent, TIOObj& io) : QDialog(parent), io_(io) {
  setObjectName("OptionForm");
  setWindowTitle("AYARLAR");
  setModal(true);

  auto* codeBox = new QGroupBox("Kurum Kodu", this);
  edKurumKodu = Field(codeBox, "edKurumKodu");
  InstallDigitsOnly(edKurumKodu);
  edKurumKodu->setFixedWidth(140);
  auto* codeLayout = new QHBoxLayout(codeBox);
  codeLayout->addWidget(edKurumKodu);
  codeLayout->addStretch();

  auto* headBox = new QGroupBox("Okul Adı", this);
  auto* headLayout = new QVBoxLayout(headBox);
  const char* headNames[] = {"edHeading1", "edHeading2", "edHeading3"};
  for (int i = 0; i < 3; ++i) {
    edHeading[i] = Field(headBox, headNames[i]);
    // While typing, the field accepts up to kHeadingFieldChars characters. StoreSettings later
    // cuts the text to the width the record stores.
    edHeading[i]->setMaxLength(kHeadingFieldChars);
    InstallTurkishUpper(edHeading[i]);
    headLayout->addWidget(edHeading[i]);
  }

  // fields is a reference to a two-element array, so the lambda fills edSigner1 or edSigner2 in
  // place. The signer lines get no length limit and no upper-case filter here.
  auto signerBox = [&](const char* title, QLineEdit* (&fields)[2], const char* n1, const char* n2) {
    auto* box = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(box);
    fields[0] = Field(box, n1);
    fields[1] = Field(box, n2);
    l->addWidget(fields[0]);
    l->addWidget(fields[1]);
    return box;
  };
  auto* s1 = signerBox("Ünvan (1)", edSigner1, "edSigner1Line1", "edSigner1Line2");
  auto* s2 = signerBox("Ünvan (2)", edSigner2, "edSigner2Line1", "edSigner2Line2");
  auto* signers = new QHBoxLayout;
  signers->addWidget(s1);
  signers->addWidget(s2);

  btnOk = new QPushButton("Tamam", this);
  btnOk->setObjectName("btnOk");
  btnOk->setDefault(true);  // Enter confirms, while the button is enabled
  btnCancel = new QPushButton("İptal", this);
  btnCancel->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(codeBox);
  layout->addWidget(headBox);
  layout->addLayout(signers);
  layout->addStretch();
  layout->addLayout(buttons);
  setFixedSize(520, 355);

  // Only the code field drives the OK rule, so the heading and signer fields may stay empty.
  connect(edKurumKodu, &QLineEdit::textChanged, this, [this] { ApplyOkRule(); });
  // accept is reached only when StoreSettings returns normally, so a failure inside Guarded leaves
  // the dialog open with its texts.
  connect(btnOk, &QPushButton::clicked, this, [this] { Guarded(this, [this] { Store(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The fields are reloaded on every open, so edits left over from a cancelled earlier run are
// discarded.
int TOptionForm::Open() {
  const SettingsFields f = LoadSettingsForm(io_);
  edKurumKodu->setText(Q(f.KurumKodu));
  edHeading[0]->setText(Q(f.Heading1));
  edHeading[1]->setText(Q(f.Heading2));
  edHeading[2]->setText(Q(f.Heading3));
  edSigner1[0]->setText(Q(f.Signer1Line1));
  edSigner1[1]->setText(Q(f.Signer1Line2));
  edSigner2[0]->setText(Q(f.Signer2Line1));
  edSigner2[1]->setText(Q(f.Signer2Line2));
  // setText emits textChanged only when the text actually changes, so the rule is applied here
  // explicitly for the case where the code is the same as before.
  ApplyOkRule();
  edKurumKodu->setFocus();
  return exec();
}

// An empty code disables Tamam. This also stops Enter, since Tamam is the default button.
void TOptionForm::ApplyOkRule() { btnOk->setEnabled(SettingsOkEnabled(S(edKurumKodu->text()))); }

// Every field is read as shown, and StoreSettings does the cutting and the saving.
void TOptionForm::Store() {
  SettingsFields f;
  f.KurumKodu = S(edKurumKodu->text());
  f.Heading1 = S(edHeading[0]->text());
  f.Heading2 = S(edHeading[1]->text());
  f.Heading3 = S(edHeading[2]->text());
  f.Signer1Line1 = S(edSigner1[0]->text());
  f.Signer1Line2 = S(edSigner1[1]->text());
  f.Signer2Line1 = S(edSigner2[0]->text());
  f.Signer2Line2 = S(edSigner2[1]->text());
  StoreSettings(io_, f);
  accept();
}

}  // namespace dersova
