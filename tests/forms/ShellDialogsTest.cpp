// "KULLANICI ŞİFRESİ", "ŞİFRE DEĞİŞTİR" and "AYARLAR".
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FormTestUtil.h"
#include "shell/Password.h"
#include "shell/Settings.h"
#include "shell/forms/OptionForm.h"
#include "shell/forms/PasswordForms.h"
#include "store/Calendar.h"

using namespace dersova;
using namespace formtest;

// Each private slot runs as its own Qt Test case under QTEST_MAIN below, and each builds a fresh
// TempDrive with a term opened for 5 September 2026, so no stored password or setting carries from
// one test to the next.
class ShellDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void withoutPasswordTamamIsAlwaysEnabled();
  void passwordIsUpperCasedAsTypedAndMatchedWhole();
  void changeDialogSetsAndRemovesThePassword();
  void settingsTypingRulesAndStoredWidths();
  void settingsCancelStoresNothing();
};

// With no password stored, Tamam and Değiştir are enabled from the start, and any typed text still
// allows Tamam. Typed() returns the text upper-cased ("xyz" gives "XYZ"), and the sign-in dialog
// has the fixed size 294x172.
void ShellDialogsTest::withoutPasswordTamamIsAlwaysEnabled() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  TEnPassEditForm edit(nullptr, io);
  TEnPassForm form(nullptr, io, edit);
  // ModalScript runs its steps as modal dialogs open; this single step ends the dialog by clicking
  // Tamam, so Open() returns Accepted instead of waiting for a user.
  ModalScript script({[&](QDialog*) {
    QVERIFY(form.btnOk->isEnabled());
    QVERIFY(form.btnChange->isEnabled());
    QCOMPARE(form.lblLine1->text(), QString("Programa  girmek için [ Tamam ] a tıklayın"));
    QCOMPARE(form.lblLine2->text(), QString("Şifre koymak için [ Değiştir ] e tıklayın."));
    TypeText(form.edPassword, "xyz");
    QVERIFY(form.btnOk->isEnabled());
    form.btnOk->click();
  }});
  QCOMPARE(form.Open(), int(QDialog::Accepted));
  QCOMPARE(form.Typed(), std::string("XYZ"));
  QCOMPARE(form.size(), QSize(294, 172));
}

// With "ŞİFRE1" stored, Tamam stays disabled until the whole text equals the password, so a
// matching start is not enough. Letters are upper-cased with Turkish rules as they are typed:
// "şif" becomes "ŞİF", with the dotted capital İ.
void ShellDialogsTest::passwordIsUpperCasedAsTypedAndMatchedWhole() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  SetPassword(io, "ŞİFRE1");
  TEnPassEditForm edit(nullptr, io);
  TEnPassForm form(nullptr, io, edit);
  ModalScript script({[&](QDialog*) {
    QVERIFY(!form.btnOk->isEnabled());
    QCOMPARE(form.lblLine1->text(), QString());
    QCOMPARE(form.lblLine2->text(), QString("Programa girmek için şifrenizi giriniz."));
    TypeText(form.edPassword, "şif");
    QCOMPARE(form.edPassword->text(), QString("ŞİF"));
    QVERIFY(!form.btnOk->isEnabled());  // only the first characters
    TypeText(form.edPassword, "re1");
    QVERIFY(form.btnOk->isEnabled());
    QVERIFY(form.btnChange->isEnabled());
    // Six characters are already in the field, so the "7" is refused and the text stays "ŞİFRE1".
    TypeText(form.edPassword, "7");  // a seventh character cannot be typed
    QCOMPARE(form.edPassword->text(), QString("ŞİFRE1"));
    // After Backspace the text "ŞİFRE" no longer matches, so Değiştir is disabled as well as
    // Tamam: changing the password also needs the current one.
    QTest::keyClick(form.edPassword, Qt::Key_Backspace);
    QVERIFY(!form.btnOk->isEnabled());
    QVERIFY(!form.btnChange->isEnabled());
    QTest::keyClick(form.edPassword, Qt::Key_Return);  // Enter does not get past a disabled Tamam
    QVERIFY(form.isVisible());
    // reject() ends the dialog, because Return could not; Open() then returns Rejected.
    form.reject();
  }});
  QCOMPARE(form.Open(), int(QDialog::Rejected));
  QCOMPARE(form.edPassword->echoMode(), QLineEdit::Password);
}

void ShellDialogsTest::changeDialogSetsAndRemovesThePassword() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  TEnPassEditForm edit(nullptr, io);
  TEnPassForm form(nullptr, io, edit);
  // Builds a step for the change dialog. Both fields start empty with Tamam enabled; a and b are
  // typed, and Tamam's state must equal expectOk. Tamam is clicked only when expectOk is true.
  auto setTo = [&](const QString& a, const QString& b, bool expectOk) {
    // a, b and expectOk are copied into the step, since it runs after setTo has returned; edit is
    // still reached by reference.
    return [&, a, b, expectOk](QDialog*) {
      QVERIFY(edit.btnOk->isEnabled());  // two empty fields count as the same
      TypeText(edit.edNew, a);
      TypeText(edit.edRepeat, b);
      QCOMPARE(edit.btnOk->isEnabled(), expectOk);
      if (expectOk) edit.btnOk->click();
    };
  };
  // The six steps are used in order by the three Open() calls. First: sign-in, then change with
  // "abc"/"abd", which is refused. Second: sign-in, then "abc" twice, which sets "ABC". Third: the
  // sign-in prompt now asks for the password, and the upper-cased "abc" enables Değiştir, whose
  // dialog clears it with two empty fields.
  ModalScript script({[&](QDialog*) { form.btnChange->click(); },  // sign-in dialog: open the change dialog
                      setTo("abc", "abd", false),                     // differing texts: refused
                      [&](QDialog*) { form.btnChange->click(); }, setTo("abc", "abc", true),
                      [&](QDialog*) {
                        QCOMPARE(form.lblLine2->text(), QString("Programa girmek için şifrenizi giriniz."));
                        TypeText(form.edPassword, "abc");
                        form.btnChange->click();
                      },
                      setTo("", "", true)});
  form.Open();  // the change is refused
  form.Open();  // "ABC" is set
  form.Open();  // signed in with it, then removed
  Q_UNUSED(script);
  // A second TIOObj on the same folder reads back what was stored, so the check covers the saved
  // data and not only the first object's memory.
  TIOObj back(drive.path());
  back.OpenTerm(MakeDate(2026, 9, 5));
  QVERIFY(!HasPassword(back.GlobalData));  // confirmed with both fields empty: removed
}

// Focus starts on the institution code, and Tamam is enabled only once a code is typed. Non-digits
// are dropped as they are typed: "12a34-5678.90123" becomes "1234567890123", thirteen digits, yet
// the stored code is the first twelve, "123456789012".
void ShellDialogsTest::settingsTypingRulesAndStoredWidths() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  TOptionForm form(nullptr, io);
  ModalScript script({[&](QDialog*) {
    // Accepts focus as reported by the field, by the application or by the form.
    QVERIFY(form.edKurumKodu->hasFocus() || QApplication::focusWidget() == form.edKurumKodu ||
            form.focusWidget() == form.edKurumKodu);
    QVERIFY(!form.btnOk->isEnabled());
    TypeText(form.edKurumKodu, "12a34-5678.90123");
    QCOMPARE(form.edKurumKodu->text(), QString("1234567890123"));
    QVERIFY(form.btnOk->isEnabled());
    // Cleared so the typed heading replaces what the field held, and it is then upper-cased with
    // Turkish rules ("kadıköy" becomes "KADIKÖY").
    form.edHeading[0]->clear();
    TypeText(form.edHeading[0], "kadıköy lisesi");
    QCOMPARE(form.edHeading[0]->text(), QString("KADIKÖY LİSESİ"));
    TypeText(form.edSigner1[0], "Müdür Yardımcısı");  // no rule: stays as typed
    QTest::keyClick(form.edSigner1[0], Qt::Key_Return);  // Enter is "Tamam"
  }});
  QCOMPARE(form.Open(), int(QDialog::Accepted));
  TIOObj back(drive.path());
  back.OpenTerm(MakeDate(2026, 9, 5));
  const SettingsFields f = LoadSettingsForm(back);
  QCOMPARE(f.KurumKodu, std::string("123456789012"));
  QCOMPARE(f.Heading1, std::string("KADIKÖY LİSESİ"));
  // ends_with only checks that the typed signer text ends the stored first line, whatever comes
  // before it.
  QVERIFY(f.Signer1Line1.ends_with("Müdür Yardımcısı"));
}

// Enter does not close the dialog while Tamam is disabled, and the "55" typed before İptal is
// never stored: the reopened term has an empty institution code.
void ShellDialogsTest::settingsCancelStoresNothing() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  TOptionForm form(nullptr, io);
  ModalScript script({[&](QDialog*) {
    QTest::keyClick(form.edKurumKodu, Qt::Key_Return);  // "Tamam" disabled: Enter does nothing
    QVERIFY(form.isVisible());
    TypeText(form.edKurumKodu, "55");
    form.btnCancel->click();
  }});
  QCOMPARE(form.Open(), int(QDialog::Rejected));
  TIOObj back(drive.path());
  back.OpenTerm(MakeDate(2026, 9, 5));
  QCOMPARE(back.InstitutionCode(), std::string());
}

QTEST_MAIN(ShellDialogsTest)
#include "ShellDialogsTest.moc"
