// "Program Yedekleri" from the main window's "Net Yedekleme" button against the real S3
// test server: back up, list, restore and delete; the ".ini" rule; missing settings;
// sorting; and the update timer installing a signed program.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <sodium.h>

#include <cstdlib>

#include "FormTestUtil.h"
#include "backup/Backup.h"
#include "backup/NetBackup.h"
#include "backup/SealedBackup.h"
#include "backup/UpdateCheck.h"
#include "backup/forms/ConnectCloud.h"
#include "backup/forms/NetBackupForm.h"
#include "backup/forms/PassphraseDialog.h"
#include "backup/forms/UpdateTimer.h"
#include "cloud/S3TestServer.h"
#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "widgets/WarningDialog.h"

using namespace dersova;
using namespace formtest;

namespace {

void MakeTerm(const fs::path& drive, int teachers) {
  TIOObj io(drive);
  io.OpenTerm(MakeDate(2024, 10, 1));
  io.Progs.Find(1)->Kurum_Kodu.Set("974512");
  io.GlobalData.SessionOpen = 1;
  for (int n = 0; n < teachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set("ÖĞRETMEN " + std::to_string(n + 1));
    io.Teachers.AddOwned(std::move(t));
  }
  io.SaveAll();
}

MainFormOptions Fixed() {
  MainFormOptions o;
  o.Today = [] { return MakeDate(2024, 10, 1); };
  o.OnCloseFailure = [] {};
  return o;
}

QString WarningText(QDialog* d) {
  auto* w = qobject_cast<TWarningForm*>(d);
  return w ? w->TextArea()->toPlainText() : QString();
}

// Settings of the test server in the environment, as an operator would give them.
void UseServer(const dersova::testing::S3TestServer& server, const fs::path& home) {
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / "config").string()));
  qputenv("DERSOVA_S3_ENDPOINT", QByteArray::fromStdString(server.Endpoint()));
  qputenv("DERSOVA_S3_ACCESS_KEY_ID", dersova::testing::kTestAccessKey);
  qputenv("DERSOVA_S3_SECRET_ACCESS_KEY", dersova::testing::kTestSecret);
}

void Screenshot(const char* name) {
  if (!qEnvironmentVariableIsSet("DERSOVA_SHOT_DIR")) return;
  QTest::qWait(300);  // painted before the picture is taken
  std::system(("import -window root " + qEnvironmentVariable("DERSOVA_SHOT_DIR").toStdString() + "/" + name).c_str());
}

QStringList Names(TNetBackupForm* f) {
  QStringList out;
  for (int i = 0; i < f->lvBackups->topLevelItemCount(); ++i) out << f->lvBackups->topLevelItem(i)->text(1);
  return out;
}

// Answers "UYARI" dialogs in order (Return for true, Escape for false) and keeps their texts.
class WarningAnswers : public QObject {
 public:
  explicit WarningAnswers(std::vector<bool> answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* d = qobject_cast<TWarningForm*>(QApplication::activeModalWidget());
      if (!d || d == handling_) return;
      handling_ = d;
      texts.push_back(WarningText(d));
      const bool ok = next_ < answers_.size() && answers_[next_];
      ++next_;
      QTimer::singleShot(0, this, [this, d, ok] {
        Screenshot(("warning-" + std::to_string(next_) + ".png").c_str());
        QTest::keyClick(d, ok ? Qt::Key_Return : Qt::Key_Escape);
        handling_ = nullptr;
      });
    });
    timer_.start(5);
  }
  std::vector<QString> texts;

 private:
  std::vector<bool> answers_;
  size_t next_ = 0;
  QDialog* handling_ = nullptr;
  QTimer timer_;
};

// Types the passphrase into "Yedek Parolası" (twice when it asks twice) and confirms.
class PassphraseAnswers : public QObject {
 public:
  explicit PassphraseAnswers(QString pass) : pass_(std::move(pass)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* d = qobject_cast<TPassphraseDialog*>(QApplication::activeModalWidget());
      if (!d || d == handling_) return;
      handling_ = d;
      firstTimes.push_back(d->edAgain->isVisibleTo(d));
      QTimer::singleShot(0, this, [this, d] {
        d->edPass->setText(pass_);
        d->edAgain->setText(pass_);
        Screenshot("passphrase.png");
        d->btnOk->click();
        handling_ = nullptr;
      });
    });
    timer_.start(5);
  }
  std::vector<bool> firstTimes;

 private:
  QString pass_;
  QDialog* handling_ = nullptr;
  QTimer timer_;
};

// Signs a new "dersova" (/bin/false, version 99.0) into the update bucket with a fresh key
// given as DERSOVA_UPDATE_PUBLIC_KEY, and places an hour older /bin/true as the running
// program (given to "nobody" when run as root: a program only root may replace is left
// alone). Returns the published bytes.
std::string PublishUpdate(const fs::path& drive, const fs::path& program) {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  char b64[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL);
  qputenv("DERSOVA_UPDATE_PUBLIC_KEY", b64);

  fs::create_directories(program.parent_path());
  fs::copy_file("/bin/true", program);
  fs::last_write_time(program, fs::last_write_time(program) - std::chrono::hours(1));
  if (geteuid() == 0) {
    [[maybe_unused]] const int a = chown(program.parent_path().c_str(), 65534, 65534);
    [[maybe_unused]] const int b = chown(program.c_str(), 65534, 65534);
  }
  const std::string published = ReadWholeFile("/bin/false");
  WriteFileAtomic(drive / "pub", published);
  const std::string body = UpdateManifestBody({"dersova", "99.0", published.size(), FileSha256(drive / "pub")});
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), sk);
  char sig64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(sig64, sizeof sig64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
  WriteFileAtomic(drive / "pub.manifest", body + "ed25519=" + sig64 + "\n");
  TAWS3Client publisher(UpdateS3Settings());
  if (!publisher.UploadFile(drive / "pub", "dersova") || !publisher.UploadFile(drive / "pub.manifest", "dersova.manifest"))
    return {};
  return published;
}

QString RunPassphrase() {
  unsigned char b[12];
  randombytes_buf(b, sizeof b);
  char hex[sizeof b * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, b, sizeof b);
  return hex;
}

// Runs fn once the form is open and its opening list has arrived, on the form's own loop
// (a step run inside a transfer's loop could never see the transfer end).
void WhenOpenAndIdle(TNetBackupForm* f, std::function<void()> fn) {
  auto* t = new QTimer(f);
  QObject::connect(t, &QTimer::timeout, f, [t, f, fn] {
    if (QApplication::activeModalWidget() != f || f->Busy()) return;
    t->stop();
    t->deleteLater();
    fn();
    if (f->isVisible()) f->reject();
  });
  t->start(10);
}

}  // namespace

class NetBackupFormTest : public QObject {
  Q_OBJECT
 private slots:
  void backupListRestoreDeleteFromTheButton();
  void typedCodeNoSettingsAndSorting();
  void updateTimerInstallsASignedProgramAndAsks();
  void updateTimerAnnouncesWhatItMayNotInstall();
  void anUnsealedDownloadIsRefusedUnlessChosen();
};

void NetBackupFormTest::backupListRestoreDeleteFromTheButton() {
  TempDrive drive;
  MakeTerm(drive.path(), 2);
  dersova::testing::S3TestServer server;
  server.Start(drive.path() / "server", {kDefaultBackupBucket});
  UseServer(server, drive.path());
  const fs::path teacherFile = drive.path() / "Ordema" / "Dersova" / "2024" / "teacher.fr2";

  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed());
  CloudOptions options;
  options.ProgramFile = drive.path() / "dersova";
  options.FirstTickMs = 3600000;
  const CloudForms forms = ConnectCloud(w, options);
  w.show();
  w.Activate();
  QCOMPARE(io.Teachers.Count(), 2);

  WarningAnswers answers({true, true, true, true, true});
  QVERIFY(sodium_init() >= 0);
  PassphraseAnswers passphrase(RunPassphrase());
  TNetBackupForm* f = forms.NetBackup;
  WhenOpenAndIdle(f, [&] {
    QVERIFY(!f->pnlCode->isVisible());  // the code comes from the term
    QVERIFY(!f->lblSettings->isVisible());
    QCOMPARE(f->lvBackups->topLevelItemCount(), 0);
    QVERIFY(!f->btnRestore->isEnabled() && !f->btnDelete->isEnabled());

    TypeText(f->edName, "Yedek Ş/ğ 1");
    QCOMPARE(f->edName->text(), QString("Yedek Sğ 1"));
    // The window's loop keeps running while the transfer works on its thread.
    int ticks = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
    beat.start(5);
    f->btnSave->click();
    beat.stop();
    QVERIFY(ticks > 0);
    QCOMPARE(Names(f), QStringList{"24_fr2x_Yedek Sğ 1"});
    QCOMPARE(f->lblSelected->text(), QString("24_fr2x_Yedek Sğ 1"));
    QVERIFY(f->btnRestore->isEnabled() && f->btnDelete->isEnabled());
    Screenshot("netbackup.png");

    {  // the term changes on disk after the backup
      TIOObj other(drive.path());
      other.OpenTerm();
      other.Teachers.Clear();
      other.SaveAll();
    }
    f->btnRestore->click();  // asked, then "Yedek geri alındı."
    QCOMPARE(fs::file_size(teacherFile), 2 * sizeof(TeacherType));
    f->btnDelete->click();  // asked, then "Yedek veriler sunucudan silindi"
    QCOMPARE(f->lvBackups->topLevelItemCount(), 0);
    QVERIFY(!f->btnRestore->isEnabled());
    f->btnClose->click();
  });
  QTest::mouseClick(w.ButtonNamed("btnNetYedekleme"), Qt::LeftButton);
  const std::vector<QString>& texts = answers.texts;
  QCOMPARE(texts.size(), size_t(5));
  QCOMPARE(texts[0], QString(kUploadedText));  // the upload says it is done, as the local backup does
  QCOMPARE(texts[1], QString::fromStdString(RestoreQuestion("24_fr2x_Yedek Sğ 1")));
  // The message names the copy of the replaced files that every restore keeps.
  QVERIFY2(texts[2].startsWith(QString(kRestoredText)) && texts[2].contains("GERIALMAONCESI-"), qPrintable(texts[2]));
  QCOMPARE(texts[3], QString::fromStdString(DeleteQuestion("24_fr2x_Yedek Sğ 1")));
  QCOMPARE(texts[4], QString(kDeletedText));
  // Asked once, the first time with its confirmation; the restore used what was given.
  QCOMPARE(passphrase.firstTimes, std::vector<bool>{true});
  QCOMPARE(io.Teachers.Count(), 2);  // reloaded after the dialog
  QVERIFY(!fs::exists(io.TermFolder / kNetTempZip));
  w.close();
}

void NetBackupFormTest::typedCodeNoSettingsAndSorting() {
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  dersova::testing::S3TestServer server;
  server.Start(drive.path() / "server", {kDefaultBackupBucket});
  UseServer(server, drive.path());
  const fs::path program = drive.path() / "dersova";
  WriteFileAtomic(drive.path() / "dersova.ini", "");
  TIOObj io(drive.path());
  io.OpenTerm();

  // Without keys: said in the form, nothing can be sent.
  {
    S3Settings none = NetBackupS3Settings();
    none.SecretAccessKey.clear();
    TNetBackupForm f(nullptr, io, std::make_unique<TAWS3ClientNetBackup>(none), program);
    ModalScript script({[&](QDialog* d) {
      QVERIFY(f.lblSettings->isVisible());
      QVERIFY(f.lblSettings->text().contains("DERSOVA_S3_SECRET_ACCESS_KEY"));
      QVERIFY(!f.btnSave->isEnabled() && !f.btnList->isEnabled());
      Screenshot("netbackup-nosettings.png");
      d->reject();
    }});
    f.Open();
  }

  // Three backups of another institution, listed by its typed code.
  TAWS3Client uploader(NetBackupS3Settings());
  WriteFileAtomic(drive.path() / "x.bin", "x");
  for (const char* key : {"555555/24_fr2x_beta01", "555555/24_fr2x_ALFA01", "555555/24_fr2x_Gama01"})
    QVERIFY(uploader.UploadFile(drive.path() / "x.bin", key));

  TNetBackupForm f(nullptr, io, std::make_unique<TAWS3ClientNetBackup>(NetBackupS3Settings()), program);
  std::vector<QString> texts;
  const auto ok = [&](QDialog* d) {
    texts.push_back(WarningText(d));
    QTest::keyClick(d, Qt::Key_Return);
  };
  ModalScript script({[&](QDialog* d) {
                        QVERIFY(f.pnlCode->isVisible());
                        QCOMPARE(f.lvBackups->topLevelItemCount(), 0);  // not listed before a code is given
                        f.btnList->click();                              // "Kurum kodunu giriniz."
                        TypeText(f.edCode, "55a5/555");
                        QCOMPARE(f.edCode->text(), QString("555555"));
                        QTest::keyClick(f.edCode, Qt::Key_Return);  // lists without messages
                        QCOMPARE(Names(&f), (QStringList{"24_fr2x_ALFA01", "24_fr2x_Gama01", "24_fr2x_beta01"}));
                        emit f.lvBackups->header()->sectionClicked(1);  // by name, ascending, any case
                        QCOMPARE(Names(&f), (QStringList{"24_fr2x_ALFA01", "24_fr2x_beta01", "24_fr2x_Gama01"}));
                        emit f.lvBackups->header()->sectionClicked(1);
                        QCOMPARE(Names(&f), (QStringList{"24_fr2x_Gama01", "24_fr2x_beta01", "24_fr2x_ALFA01"}));
                        emit f.lvBackups->header()->sectionClicked(0);
                        QCOMPARE(f.lvBackups->topLevelItem(0)->text(0), QString("1"));
                        f.edCode->setText("444444");
                        f.btnList->click();  // "Listelenecek veri yedeği bulunamadı."
                        QVERIFY(!f.btnRestore->isEnabled());
                        QTest::keyClick(f.edCode, Qt::Key_Return);  // no message this way
                        d->reject();
                      },
                      ok, ok});
  f.Open();
  QCOMPARE(texts, (std::vector<QString>{kNeedCodeText, kNoBackupsText}));
}

void NetBackupFormTest::updateTimerInstallsASignedProgramAndAsks() {
  QVERIFY(sodium_init() >= 0);
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  dersova::testing::S3TestServer server;
  server.Start(drive.path() / "server", {kDefaultBackupBucket, kDefaultUpdateBucket});
  UseServer(server, drive.path());

  const fs::path program = drive.path() / "app" / "dersova";
  const std::string published = PublishUpdate(drive.path(), program);
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed());
  CloudOptions options;
  options.ProgramFile = program;
  options.FirstTickMs = 10;
  options.TickMs = 50;
  w.show();
  w.Activate();
  QString question;
  ModalScript script({[&](QDialog* d) {
    question = WarningText(d);
    QTest::keyClick(d, Qt::Key_Escape);  // keep running
  }});
  const CloudForms forms = ConnectCloud(w, options);
  QTRY_VERIFY_WITH_TIMEOUT(!question.isEmpty(), 20000);
  QCOMPARE(question, QString::fromStdString(UpdatedQuestion("dersova")));
  QCOMPARE(ReadWholeFile(program), published);
  QVERIFY(fs::exists(drive.path() / "app" / "olddersova"));
  QVERIFY(!w.Closed());
  // Further ticks within ten minutes start no check.
  QTest::qWait(200);
  QVERIFY(!forms.Update->Running());
  QCOMPARE(script.Seen().size(), size_t(1));
  qunsetenv("DERSOVA_UPDATE_PUBLIC_KEY");
  w.close();
}

// A program file of a package: the window says that a new version is out and how to
// install it, once, and replaces nothing.
void NetBackupFormTest::updateTimerAnnouncesWhatItMayNotInstall() {
  QVERIFY(sodium_init() >= 0);
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  dersova::testing::S3TestServer server;
  server.Start(drive.path() / "server", {kDefaultBackupBucket, kDefaultUpdateBucket});
  UseServer(server, drive.path());
  const fs::path program = drive.path() / "app" / "dersova";
  QVERIFY(!PublishUpdate(drive.path(), program).empty());
  const std::string original = ReadWholeFile(program);
  fs::create_directories(drive.path() / "dpkg");
  WriteFileAtomic(drive.path() / "dpkg" / "dersova.list", "/.\n" + program.string() + "\n");

  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed());
  CloudOptions options;
  options.ProgramFile = program;
  options.FirstTickMs = 10;
  options.TickMs = 50;
  w.show();
  w.Activate();
  QString said;
  ModalScript script({[&](QDialog* d) {
    said = WarningText(d);
    Screenshot("update-available.png");
    QTest::keyClick(d, Qt::Key_Return);
  }});
  const CloudForms forms = ConnectCloud(w, options);
  forms.Update->Client().SetPackageDatabase(drive.path() / "dpkg");  // before the first tick runs
  QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 20000);
  QCOMPARE(said, QString::fromStdString(forms.Update->Client().AvailableText()));
  QVERIFY2(said.contains("dersova 99.0 sürümü") && said.contains("apt install --only-upgrade dersova"), qPrintable(said));
  QCOMPARE(ReadWholeFile(program), original);
  QVERIFY(!fs::exists(drive.path() / "app" / "olddersova"));
  QVERIFY(!w.Closed());
  qunsetenv("DERSOVA_UPDATE_PUBLIC_KEY");
  w.close();
}

// Once the school has a backup passphrase, a plain archive in the bucket is asked about
// with "İptal" as the default: Return keeps the term as it is.
void NetBackupFormTest::anUnsealedDownloadIsRefusedUnlessChosen() {
  QVERIFY(sodium_init() >= 0);
  TempDrive drive;
  MakeTerm(drive.path(), 2);
  dersova::testing::S3TestServer server;
  server.Start(drive.path() / "server", {kDefaultBackupBucket});
  UseServer(server, drive.path());
  TIOObj io(drive.path());
  io.OpenTerm();
  BackupTermTo(io, drive.path() / "plain.zip");
  TAWS3Client uploader(NetBackupS3Settings());
  QVERIFY(uploader.UploadFile(drive.path() / "plain.zip", "974512/24_fr2x_DUZYEDEK"));
  StorePassphraseVerifier(io.DataRoot, RunPassphrase().toStdString());
  const fs::path teacherFile = io.TermFolder / "teacher.fr2";
  {  // the term changes after the plain archive was made
    TIOObj other(drive.path());
    other.OpenTerm();
    other.Teachers.Clear();
    other.SaveAll();
  }

  TNetBackupForm f(nullptr, io, std::make_unique<TAWS3ClientNetBackup>(NetBackupS3Settings()), drive.path() / "dersova");
  WarningAnswers answers({true, true, true});  // Return on every dialog
  WhenOpenAndIdle(&f, [&] {
    QCOMPARE(f.lblSelected->text(), QString("24_fr2x_DUZYEDEK"));
    f.btnRestore->click();
  });
  f.Open();
  QCOMPARE(answers.texts.size(), size_t(3));
  QCOMPARE(answers.texts[1], QString::fromStdString(UnsealedQuestion("24_fr2x_DUZYEDEK")));
  QCOMPARE(answers.texts[2], QString(kRestoreFailedText));
  QCOMPARE(fs::file_size(teacherFile), size_t(0));
}

QTEST_MAIN(NetBackupFormTest)
#include "NetBackupFormTest.moc"
