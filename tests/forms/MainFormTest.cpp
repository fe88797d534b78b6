// The main window: first start, refusing the dialogs, the crash case, the
// new-school-year warning, the user-action log and the error handler.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <fstream>
#include <sstream>

#include "FormTestUtil.h"
#include "store/ActionLog.h"
#include "shell/Password.h"
#include "widgets/AppEvents.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/OptionForm.h"
#include "shell/forms/PasswordForms.h"
#include "shell/forms/Tile.h"
#include "store/Text.h"
#include "store/Calendar.h"
#include "store/IoError.h"
#include "store/LogWriter.h"
#include "widgets/WarningDialog.h"

using namespace dersova;
using namespace formtest;

namespace {

// Copies the raw bytes of global.prg straight into the record, so the record's layout must match
// the file. When the file is missing or short, the unread bytes stay at the zero the record
// started with, and SessionOpen then reads 0.
GlobalRecord ReadGlobal(const fs::path& drive) {
  GlobalRecord g{};
  std::ifstream in(drive / "Ordema" / "global.prg", std::ios::binary);
  in.read(reinterpret_cast<char*>(&g), sizeof g);
  return g;
}

// The log is stored as UTF-16. It is turned into a UTF-8 std::string so the checks below can
// search for literals such as "Öğretmenler". b.size() / 2 counts code units, so an odd trailing
// byte is dropped.
std::string ReadLogUtf8(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string b = s.str();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2).toStdString();
}

// Pins the form's today to one day so that the school year does not follow the real date. For
// example, MakeDate(2026, 9, 5) gives " 2026 - 2027 ". With no closeFailed pointer, a close
// failure is ignored.
MainFormOptions Fixed(int today, bool* closeFailed = nullptr) {
  MainFormOptions o;
  o.Today = [today] { return today; };
  o.OnCloseFailure = [closeFailed] {
    if (closeFailed) *closeFailed = true;
  };
  return o;
}

// OK starts disabled and is enabled only by the typed code. If a QVERIFY fails, only this step
// returns; ModalScript then rejects the dialog that is still open.
void EnterCodeAndConfirm(QDialog* d) {
  auto* f = qobject_cast<TOptionForm*>(d);
  QVERIFY(f);
  QVERIFY(!f->btnOk->isEnabled());
  QTest::keyClicks(f->edKurumKodu, "974512");
  QVERIFY(f->btnOk->isEnabled());
  f->btnOk->click();
}

// On first start the password dialog's OK is already enabled with nothing typed, so the step
// accepts it as it opens.
void ConfirmPassword(QDialog* d) {
  auto* f = qobject_cast<TEnPassForm*>(d);
  QVERIFY(f);
  QVERIFY(f->btnOk->isEnabled());
  f->btnOk->click();
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT
 private slots:
  void firstStartAsksForCodeAndPasswordThenClosesCleanly();
  void refusingEitherDialogEndsTheProgramAndStillSignsOut();
  void crashLeftTheSessionOpenSoNoPasswordIsAsked();
  void newSchoolYearWarningOnEveryActivation();
  void clicksAndClosedFormsAreLoggedWithoutSecrets();
  void errorsAreLoggedAndShownAndTheWindowStays();
  void laterTilesSayNotReadyUntilConnected();
};

void MainFormTest::firstStartAsksForCodeAndPasswordThenClosesCleanly() {
  TempDrive drive;
  TIOObj io(drive.path());
  // Before Activate the title line is empty. The window's size is fixed at 870×680.
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2026, 9, 5)));
  QCOMPARE(w.TitleLine()->text(), QString());
  QCOMPARE(w.VersionLabel()->text(), "V" + QString::fromStdString(FileVersionText()));
  QCOMPARE(w.size(), QSize(870, 680));
  w.show();
  // The script starts before Activate, because Activate runs the dialogs modally and only the
  // script's timer can answer them from inside their event loops.
  ModalScript script({EnterCodeAndConfirm, ConfirmPassword});
  w.Activate();
  QCOMPARE(script.Seen(), (std::vector<QString>{"AYARLAR", "KULLANICI ŞİFRESİ"}));
  // Today, 5.9.2026, falls in the school year that starts in 2026, so the title reads 2026 - 2027.
  QCOMPARE(w.TitleLine()->text(), QString(" 2026 - 2027 "));
  QVERIFY(fs::exists(drive.path() / "Ordema" / "Dersova" / "2026" / "option.fr2"));
  QCOMPARE(ReadGlobal(drive.path()).SessionOpen, 1);
  QVERIFY(w.isVisible());

  // The next activation asks nothing: the code is stored and the session is open.
  w.Activate();
  // The script is still polling, so a third dialog on this activation would have been recorded
  // here.
  QCOMPARE(script.Seen().size(), size_t(2));
  QCOMPARE(io.InstitutionCode(), std::string("974512"));

  w.close();
  QVERIFY(w.Closed());
  // Closing signs out, so SessionOpen is written back as 0.
  QCOMPARE(ReadGlobal(drive.path()).SessionOpen, 0);
}

void MainFormTest::refusingEitherDialogEndsTheProgramAndStillSignsOut() {
  // Pass 0 rejects the settings dialog. Pass 1 confirms the code, then rejects the password
  // dialog. Each pass gets a fresh drive.
  for (int refuse = 0; refuse < 2; ++refuse) {
    TempDrive drive;
    TIOObj io(drive.path());
    int backups = 0;
    ShellHooks hooks = MakeShellHooks();
    hooks.DailyBackup = [&](TIOObj&) { ++backups; };
    TMainForm w(io, hooks, Fixed(MakeDate(2026, 9, 5)));
    w.show();
    std::vector<ModalScript::Step> steps;
    if (refuse == 1) steps.push_back(EnterCodeAndConfirm);
    steps.push_back([](QDialog* d) { d->reject(); });
    ModalScript script(steps);
    w.Activate();
    // Waits while processing events, since the window may close after Activate has returned.
    QTRY_VERIFY(w.Closed());
    QCOMPARE(script.Seen().back(), refuse == 0 ? QString("AYARLAR") : QString("KULLANICI ŞİFRESİ"));
    // The daily backup runs exactly once, even when the start is refused.
    QCOMPARE(backups, 1);
    QCOMPARE(ReadGlobal(drive.path()).SessionOpen, 0);
    QVERIFY(!w.isVisible());
  }
}

void MainFormTest::crashLeftTheSessionOpenSoNoPasswordIsAsked() {
  TempDrive drive;
  {
    TIOObj io(drive.path());
    io.OpenTerm(MakeDate(2026, 9, 5));
    io.Progs.Find(1)->Kurum_Kodu.Set("974512");
    StorePassword(io.GlobalData, "GİZLİ");
    io.GlobalData.SessionOpen = 1;  // the previous run never closed
    io.SaveAll();
  }
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2026, 9, 5)));
  w.show();
  // An empty script rejects and records any dialog, so an empty Seen shows that none appeared.
  ModalScript script({});
  w.Activate();
  QVERIFY(script.Seen().empty());
  QCOMPARE(w.TitleLine()->text(), QString(" 2026 - 2027 "));
  w.close();
  QCOMPARE(ReadGlobal(drive.path()).SessionOpen, 0);
}

void MainFormTest::newSchoolYearWarningOnEveryActivation() {
  TempDrive drive;
  {
    TIOObj io(drive.path());
    // Only the 2024 term exists while today is in 2025, which makes each activation warn about the
    // new school year.
    io.OpenTerm(MakeDate(2024, 10, 1));  // only the 2024 term exists
    io.Progs.Find(1)->Kurum_Kodu.Set("974512");
    io.GlobalData.SessionOpen = 1;
    io.SaveAll();
  }
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2025, 9, 5)));
  w.show();
  QString text;
  bool cancelUsable = true;
  auto pressEnter = [&](QDialog* d) {
    auto* f = qobject_cast<TWarningForm*>(d);
    QVERIFY(f);
    text = f->TextArea()->toPlainText();
    cancelUsable = f->CancelButton()->isEnabled();
    QTest::keyClick(f, Qt::Key_Return);
  };
  ModalScript script({pressEnter, pressEnter});
  w.Activate();
  QCOMPARE(text, QString::fromUtf8(kNewYearWarning));
  // The warning can only be acknowledged, so the title stays on the existing 2024 - 2025 term.
  QVERIFY(!cancelUsable);
  QCOMPARE(w.TitleLine()->text(), QString(" 2024 - 2025 "));
  w.Activate();
  QCOMPARE(script.Seen(), (std::vector<QString>{"UYARI", "UYARI"}));
  w.close();
}

void MainFormTest::clicksAndClosedFormsAreLoggedWithoutSecrets() {
  TempDrive drive;
  // The log file Dersova.txt is written into the drive root. The filter on qApp sees every
  // widget's clicks.
  LogStart("Dersova", "1.0.0.0", drive.path());
  ActionLogFilter filter;
  qApp->installEventFilter(&filter);
  std::string caption;
  {
    TIOObj io(drive.path());
    TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2026, 9, 5)));
    w.show();
    ModalScript script({EnterCodeAndConfirm, [](QDialog* d) {
                          auto* f = qobject_cast<TEnPassForm*>(d);
                          QVERIFY(f);
                          QTest::keyClicks(f->edPassword, "abc");
                          QTest::mouseClick(f->edPassword, Qt::LeftButton);
                          QTest::mouseClick(f->btnOk, Qt::LeftButton);
                        },
                        [](QDialog* d) { d->reject(); }});
    w.Activate();
    // A click on a button opens its dialog; the script cancels it.
    QTest::mouseClick(w.ButtonNamed("btnAyarlar"), Qt::LeftButton);
    QCOMPARE(script.Seen().back(), QString("AYARLAR"));
    // A click on a tile's picture is the tile's click, logged once as it travels up.
    QTest::mouseClick(w.TileNamed("tileOgretmenler")->findChild<QLabel*>(), Qt::LeftButton);
    // A release of the mouse's back button is logged as a click on the window, named by its
    // caption; the check at 303 relies on this.
    QTest::mouseRelease(w.TitleLine(), Qt::XButton1);  // the "back" button of a mouse
    caption = w.windowTitle().toStdString();
    w.close();
  }
  qApp->removeEventFilter(&filter);
  LogStop();
  const std::string log = ReadLogUtf8(drive.path() / "Dersova.txt");
  QVERIFY2(log.find(";TMainForm.appEvntMsg;Clicked Ayarlar (btnAyarlar) button on form MainForm;") != std::string::npos,
           log.c_str());
  QVERIFY(log.find(";TMainForm.appEvntMsg;Clicked Tamam (btnOk) button on form EnPassForm;") != std::string::npos);
  QVERIFY(log.find(";TMainForm.appEvntCloseMsg;AYARLAR(OptionForm) form is closed;") != std::string::npos);
  const std::string tileClick = ";Clicked Öğretmenler (tileOgretmenler) button on form MainForm;";
  // A second search starting at first + 1 must fail, which proves the tile click was logged once
  // and not again by each parent it passed through.
  const size_t first = log.find(tileClick);
  QVERIFY(first != std::string::npos);
  QVERIFY(log.find(tileClick, first + 1) == std::string::npos);
  // The window's caption names the school, the year and (not the home folder) the data root.
  QVERIFY2(caption.rfind("Dersova — ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ — 2026 - 2027 — ", 0) == 0, caption.c_str());
  QVERIFY(log.find(";TMainForm.appEvntMsg;" + caption + " clicked on form MainForm;") != std::string::npos);
  // The password field's click is logged with an empty caption; its text is not written.
  QVERIFY(log.find(";TMainForm.appEvntMsg;Clicked  (edPassword) button on form EnPassForm;") != std::string::npos);
  QVERIFY2(log.find("ABC") == std::string::npos, "a password field's text never reaches the log");
  // LogStop writes this marker last.
  QVERIFY(log.find("-------Stop---------") != std::string::npos);
}

void MainFormTest::errorsAreLoggedAndShownAndTheWindowStays() {
  TempDrive drive;
  LogStart("Dersova", "1.0.0.0", drive.path());
  QStringList shown;
  // Collects error messages instead of showing them. It is reset to nullptr at 329 so later code
  // gets the normal presenter.
  SetErrorPresenter([&](const QString& m) { shown << m; });
  {
    TIOObj io(drive.path());
    ShellHooks hooks = MakeShellHooks();
    // The failure is thrown during activation, after the code is entered. The window must show the
    // message once, stay open and restore the cursor.
    hooks.NormaliseSumDay = [](TIOObj&) { throw IoError("teacher.fr2: Disk dolu"); };
    TMainForm w(io, hooks, Fixed(MakeDate(2026, 9, 5)));
    w.show();
    ModalScript script({EnterCodeAndConfirm});
    w.Activate();
    QCOMPARE(shown, QStringList{"teacher.fr2: Disk dolu"});
    QVERIFY(w.isVisible());
    QVERIFY(!w.Closed());
    // The cursor is normal again after the failed activation.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    w.close();
  }
  SetErrorPresenter(nullptr);
  LogStop();
  const std::string log = ReadLogUtf8(drive.path() / "Dersova.txt");
  // The log entry names the exception handler and the form's class, followed by the message.
  QVERIFY2(log.find(";TMainForm.ApplicationEvents1Exception (dersova::TMainForm);teacher.fr2: Disk dolu;") !=
               std::string::npos,
           log.c_str());
}

// A tile whose window is not connected yet answers its click with "UYARI".
void MainFormTest::laterTilesSayNotReadyUntilConnected() {
  TempDrive drive;
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2026, 9, 5)));
  w.show();
  {
    // The script lives in its own scope so its timer stops before the per-tile scripts start.
    // Otherwise two scripts would both answer the same dialog.
    ModalScript script({EnterCodeAndConfirm, ConfirmPassword});
    w.Activate();
  }
  // Each of these nine tiles answers a click with the same warning while no action is set for it.
  for (const char* name : {"tilePuantaj", "tileDevamsizlik", "tileTatiller", "tileUcretTanimlari",
                           "tileDevamsizlikTanimlari", "tileDersProgramlari", "tileOgretmenler",
                           "tilePuantajAylari", "tileYedekleme"}) {
    QVERIFY2(w.TileNamed(name), name);
    QString text;
    ModalScript script({[&](QDialog* d) {
      text = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
      // Accepting closes the warning itself, so ModalScript has nothing left to reject.
      d->accept();
    }});
    QTest::mouseClick(w.TileNamed(name), Qt::LeftButton);
    QCOMPARE(script.Seen(), std::vector<QString>{"UYARI"});
    QCOMPARE(text, QString("Bu bölüm henüz hazır değil."));
  }
  int opened = 0;
  // Once Actions holds an entry for the tile, a click runs that entry instead of showing the
  // warning.
  w.Actions["tileOgretmenler"] = [&] { ++opened; };
  QTest::mouseClick(w.TileNamed("tileOgretmenler"), Qt::LeftButton);
  QCOMPARE(opened, 1);
  QTest::mouseClick(w.ButtonNamed("btnCikis"), Qt::LeftButton);
  QVERIFY(w.Closed());
}

// QTEST_MAIN creates the QApplication that the forms need and runs each private slot in turn.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
