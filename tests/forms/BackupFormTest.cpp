// The backup form and the maintenance form, opened from the main window's tile and
// button: backup, restore and delete with their log lines, the typing rule of the
// name, the reload after a restore, emptying the term, and the daily backup at close.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <fstream>
#include <sstream>

#include "FormTestUtil.h"
#include "backup/Backup.h"
#include "backup/forms/ConnectBackup.h"
#include "backup/forms/BackupForm.h"
#include "backup/forms/MaintenanceForm.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/Tile.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/Lists.h"
#include "store/LogWriter.h"
#include "widgets/WarningDialog.h"

using namespace dersova;
using namespace formtest;

namespace {

// A signed-in term (the code set, the session open) with teachers, months and a holiday.
void MakeTerm(const fs::path& drive, int teachers) {
  // The term is opened for 1 October 2024. TermFile and the tests read it back from the "2024"
  // folder.
  TIOObj io(drive);
  io.OpenTerm(MakeDate(2024, 10, 1));
  io.Progs.Find(1)->Kurum_Kodu.Set("974512");
  io.GlobalData.SessionOpen = 1;
  for (int n = 0; n < teachers; ++n) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set("ÖĞRETMEN " + std::to_string(n + 1));
    // Each teacher gets a count on day 10, hour 1, so the saved records are not all defaults.
    t->Hour(10, 1).Counts[0] = 1;
    io.Teachers.AddOwned(std::move(t));
  }
  MonthType m;
  NewRecord(io.Months, m);
  m.Name.Set("EKİM");
  io.Months.AddRecord(m);
  HolType h;
  NewRecord(io.Holidays, h);
  h.name.Set("CUMHURİYET BAYRAMI");
  io.Holidays.AddRecord(h);
  // Everything goes to disk here. The forms under test open their own TIOObj on the same drive and
  // read these files.
  io.SaveAll();
}

// Reads one file of the 2024 term folder whole. The tests compare its size or content before and
// after an action.
std::string TermFile(const fs::path& drive, const char* name) {
  return ReadWholeFile(drive / "Ordema" / "Dersova" / "2024" / name);
}

// The log is read as UTF-16 in host byte order, two bytes per unit, and converted to UTF-8. An odd
// trailing byte is dropped by the halving.
std::string ReadLogUtf8(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string b = s.str();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.data()), b.size() / 2).toStdString();
}

// Pins the form's date to today. OnCloseFailure is set to do nothing.
MainFormOptions Fixed(int today) {
  MainFormOptions o;
  o.Today = [today] { return today; };
  o.OnCloseFailure = [] {};
  return o;
}

// Whether the kept copy's name ("GERIALMAONCESI-...zip") stands whole on one line of the
// box as it is shown.
bool NameOnOneLine(TWarningForm* w) {
  const QRegularExpressionMatch m =
      QRegularExpression("GERIALMAONCESI-[0-9-]+\\.zip").match(w->TextArea()->toPlainText());
  // The first match in the text is the one checked; no match counts as false.
  if (!m.hasMatch()) return false;
  const QTextBlock b = w->TextArea()->document()->findBlock(m.capturedStart());
  const QTextLayout* l = b.layout();
  // A block that has not been laid out has no lines, so the name cannot be shown as being on one
  // line.
  if (!l || l->lineCount() == 0) return false;
  // Compares the layout line of the first character with the line of the last character; the two
  // positions are taken relative to the block.
  return l->lineForTextPosition(m.capturedStart() - b.position()).lineNumber() ==
         l->lineForTextPosition(m.capturedEnd() - 1 - b.position()).lineNumber();
}

void PressReturn(QDialog* d) {
  // QVERIFY returns from the function on failure, so no key is sent to a dialog of the wrong type.
  QVERIFY(qobject_cast<TWarningForm*>(d));
  QTest::keyClick(d, Qt::Key_Return);
}

void PressEscape(QDialog* d) {
  QVERIFY(qobject_cast<TWarningForm*>(d));
  QTest::keyClick(d, Qt::Key_Escape);
}

void SelectFile(TBackupForm* f, const QString& name) {
  const auto items = f->lbFiles->findItems(name, Qt::MatchExactly);
  // The name must appear exactly once in the list before it is selected.
  QCOMPARE(items.size(), qsizetype(1));
  f->lbFiles->setCurrentItem(items.front());
}

QStringList Files(TBackupForm* f) {
  QStringList names;
  for (int i = 0; i < f->lbFiles->count(); ++i) names << f->lbFiles->item(i)->text();
  return names;
}

}  // namespace

class BackupFormTest : public QObject {
  Q_OBJECT
 private slots:
  void backupThenRestoreFromTheTileReloadsTheTerm();
  void deleteAsksFirstAndClosingWithoutRestoreIsCancel();
  void foldersAndDrivesMoveTheFileList();
  void maintenanceEmptiesTheTermOnlyAfterConfirmation();
  void dailyBackupIsWrittenAtClose();
};

void BackupFormTest::backupThenRestoreFromTheTileReloadsTheTerm() {
  TempDrive drive;
  MakeTerm(drive.path(), 2);
  // Logging starts before the main form so that its button handlers write into this drive's
  // Dersova.txt. LogStop below closes it before it is read.
  LogStart("Dersova", "1.0.0.0", drive.path());
  const fs::path termFolder = drive.path() / "Ordema" / "Dersova" / "2024";
  {
    TIOObj io(drive.path());
    TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2024, 10, 1)));
    // forms.Backup is the dialog instance the tile is expected to open; the first handler checks
    // this.
    const BackupForms forms = ConnectBackupForms(w);
    w.show();
    w.Activate();
    QCOMPARE(io.Teachers.Count(), 2);

    int result = -1;
    QString doneText, question, restoredText;
    bool keptOnOneLine = false;
    // Handlers run in the order the dialogs appear: the backup form, the done message, the restore
    // question refused, the restore question confirmed, and the message after the restore.
    ModalScript script({[&](QDialog* d) {
                          auto* f = qobject_cast<TBackupForm*>(d);
                          QVERIFY(f == forms.Backup);
                          QCOMPARE(f->size(), QSize(420, 370));
                          QCOMPARE(f->Folder(), termFolder);
                          QCOMPARE(f->lblHint->text(), QString(kBackupFormHint));
                          QVERIFY(Files(f).isEmpty());
                          QVERIFY(!f->btnSave->isEnabled() && !f->btnUndo->isEnabled() && !f->btnDel->isEnabled());

                          // Lower case is upper-cased, the space and Turkish letters refused.
                          TypeText(f->edName, "yedek iş 1");
                          QCOMPARE(f->edName->text(), QString("YEDEKI1"));
                          QVERIFY(f->btnSave->isEnabled());
                          f->btnSave->click();  // "Yedekleme Tamamlandı", answered next
                          QCOMPARE(Files(f), QStringList{"YEDEKI1.zip"});
                          QCOMPARE(f->edName->text(), QString());
                          QVERIFY(!f->btnSave->isEnabled());

                          // The term changes on disk after the backup; the restore brings it back.
                          {
                            TIOObj other(drive.path());
                            other.OpenTerm();
                            other.Teachers.Clear();
                            other.SaveAll();
                          }
                          SelectFile(f, "YEDEKI1.zip");
                          QVERIFY(f->btnUndo->isEnabled() && f->btnDel->isEnabled());
                          f->btnUndo->click();  // the question refused: nothing restored
                          QCOMPARE(TermFile(drive.path(), "teacher.fr2").size(), size_t(0));
                          f->btnUndo->click();  // confirmed; "UYARI" after, answered next
                          // The restored file holds exactly two raw teacher records, one for each
                          // teacher MakeTerm saved.
                          QCOMPARE(TermFile(drive.path(), "teacher.fr2").size(), 2 * sizeof(TeacherType));
                          // The emptied term was kept as a backup of its own before the restore.
                          int kept = 0;
                          for (const auto& e : fs::directory_iterator(termFolder / "yedekler"))
                            kept += e.path().filename().string().rfind("GERIALMAONCESI-", 0) == 0;
                          QCOMPARE(kept, 1);
                          f->btnClose->click();
                          // result is read inside the handler, right after Close, while the dialog
                          // still exists.
                          result = f->result();
                        },
                        [&](QDialog* d) {
                          doneText = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
                          PressReturn(d);
                        },
                        [&](QDialog* d) {
                          question = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
                          PressEscape(d);
                        },
                        PressReturn,
                        [&](QDialog* d) {
                          restoredText = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
                          keptOnOneLine = NameOnOneLine(qobject_cast<TWarningForm*>(d));
                          PressReturn(d);
                        }});
    // One click drives the whole script, because every modal dialog it opens is answered by the
    // next handler.
    QTest::mouseClick(w.TileNamed("tileYedekleme"), Qt::LeftButton);
    // Five titles for five handlers: the form, then four UYARI boxes.
    QCOMPARE(script.Seen(),
             (std::vector<QString>{"YEDEKLEME VE YEDEKTEN GERİ ALMA", "UYARI", "UYARI", "UYARI", "UYARI"}));
    // The name the archive got and where, whatever was typed.
    // (The text area gives its no-break space back as a space.)
    QCOMPARE(doneText, QString::fromStdString(BackupDoneText(termFolder / "YEDEKI1.zip")).replace(QChar(0xA0), ' '));
    QCOMPARE(doneText, "Yedekleme Tamamlandı\n\nYedek dosyası: YEDEKI1.zip\nKlasör: " +
                           QString::fromStdString(termFolder.string()));
    QVERIFY2(restoredText.contains("GERIALMAONCESI-") && keptOnOneLine, qPrintable(restoredText));
    QVERIFY2(question.contains("YEDEKI1.zip") && question.contains("GERIALMAONCESI-"), qPrintable(question));
    QCOMPARE(result, int(QDialog::Accepted));
    // io was not touched by the test after the disk was emptied and restored. The count of 2
    // therefore comes from the form reloading it.
    QCOMPARE(io.Teachers.Count(), 2);  // reloaded from the restored files
    w.close();
  }
  LogStop();
  const std::string log = ReadLogUtf8(drive.path() / "Dersova.txt");
  const std::string archive = (termFolder / "YEDEKI1.zip").string();
  // Each line only has to appear somewhere in the log; their order is not checked.
  for (const std::string& line :
       {";TBackupForm.btnSaveClick;Veriler \"" + archive + "\" konumuna yedeklenecek!;",
        std::string(";TBackupForm.btnSaveClick;Veriler yedeklendi.;"),
        ";TBackupForm.btnUndoClick;Veriler \"" + archive + "\" konumundan geri yüklenecek!;",
        std::string(";TBackupForm.btnUndoClick;Veriler geri yüklendi.;")})
    QVERIFY2(log.find(line) != std::string::npos, line.c_str());
}

void BackupFormTest::deleteAsksFirstAndClosingWithoutRestoreIsCancel() {
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  TIOObj io(drive.path());
  io.OpenTerm();
  // The backup lands directly in the term folder; the final check looks for ESKI.zip there.
  BackupTerm(io, io.TermFolder, "ESKI");
  TBackupForm form(nullptr, io);
  QString question;
  ModalScript script({[&](QDialog* d) {
                        auto* f = qobject_cast<TBackupForm*>(d);
                        QVERIFY(f);
                        SelectFile(f, "ESKI.zip");
                        f->btnDel->click();  // answered "İptal": the backup stays
                        QCOMPARE(Files(f), QStringList{"ESKI.zip"});
                        SelectFile(f, "ESKI.zip");
                        f->btnDel->click();  // answered "Tamam"
                        QVERIFY(Files(f).isEmpty());
                        QVERIFY(!f->btnDel->isEnabled());
                        f->btnClose->click();
                      },
                      [&](QDialog* d) {
                        question = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
                        PressEscape(d);
                      },
                      PressReturn});
  // Closing without a restore makes Open return Rejected, even though a file was deleted.
  QCOMPARE(form.Open(), int(QDialog::Rejected));
  QCOMPARE(script.Seen(), (std::vector<QString>{"YEDEKLEME VE YEDEKTEN GERİ ALMA", "UYARI", "UYARI"}));
  QCOMPARE(question, QString::fromStdString(DeleteBackupQuestion(io.TermFolder / "ESKI.zip")));
  QVERIFY(!fs::exists(io.TermFolder / "ESKI.zip"));
}

void BackupFormTest::foldersAndDrivesMoveTheFileList() {
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  TIOObj io(drive.path());
  io.OpenTerm();
  fs::create_directory(drive.path() / "usb");
  // A zip outside the term, in a folder at the drive root, for the folder list to reach.
  WriteFileAtomic(drive.path() / "usb" / "KASIM.zip", "x");
  TBackupForm form(nullptr, io);
  ModalScript script({[&](QDialog* d) {
    auto* f = qobject_cast<TBackupForm*>(d);
    QVERIFY(f->cbDrive->count() >= 1);
    QCOMPARE(f->lblFolder->text(), QString::fromStdString(io.TermFolder.string()));
    // "yedekler" is a subfolder of the term folder; ".." goes up.
    QVERIFY(!f->lbFolders->findItems("yedekler", Qt::MatchExactly).isEmpty());
    // Three steps up from the Ordema/Dersova/2024 term folder reach the drive root. This assumes
    // item(0) is always the "..".
    for (int up = 0; up < 3; ++up) emit f->lbFolders->itemActivated(f->lbFolders->item(0));
    QCOMPARE(f->Folder(), drive.path());
    emit f->lbFolders->itemActivated(f->lbFolders->findItems("usb", Qt::MatchExactly).front());
    QCOMPARE(Files(f), QStringList{"KASIM.zip"});
    f->btnClose->click();
  }});
  form.Open();
  // Only the backup form itself appeared; moving through folders opened no message.
  QCOMPARE(script.Handled(), size_t(1));
}

void BackupFormTest::maintenanceEmptiesTheTermOnlyAfterConfirmation() {
  TempDrive drive;
  MakeTerm(drive.path(), 3);
  // Taken before anything runs, to show that emptying the term leaves the option file unchanged.
  const std::string options = TermFile(drive.path(), "option.fr2");
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2024, 10, 1)));
  ConnectBackupForms(w);
  w.show();
  w.Activate();

  // "Dosya Bakımlarını Yap" changes no file.
  const std::string teachers = TermFile(drive.path(), "teacher.fr2");
  {
  // The inner scope ends this script before the next one is set up for the second opening.
  ModalScript reload({[](QDialog* d) {
    auto* f = qobject_cast<TMaintenanceForm*>(d);
    QVERIFY(f);
    QCOMPARE(f->size(), QSize(245, 140));
    // No choice is made when the form opens, so OK stays disabled until a radio button is clicked.
    QVERIFY(!f->btnOk->isEnabled());
    f->rbReload->click();
    QVERIFY(f->btnOk->isEnabled());
    f->btnOk->click();
  }});
  QTest::mouseClick(w.ButtonNamed("btnDosyaBakimi"), Qt::LeftButton);
  QCOMPARE(reload.Seen(), std::vector<QString>{"DOSYA BAKIMI"});
  QCOMPARE(TermFile(drive.path(), "teacher.fr2"), teachers);
  }

  // "Bütün Dosyaları Sil": refused once (nothing changes), then confirmed.
  int result = -1;
  ModalScript clear({[&](QDialog* d) {
                       auto* f = qobject_cast<TMaintenanceForm*>(d);
                       QVERIFY(!f->btnOk->isEnabled());  // no choice on a new opening
                       f->rbClearAll->click();
                       // The first OK is refused by PressEscape; the form stays open and the
                       // teacher file is unchanged. The second OK is confirmed and is followed by
                       // one more UYARI.
                       f->btnOk->click();
                       QVERIFY(f->isVisible());
                       QCOMPARE(TermFile(drive.path(), "teacher.fr2"), teachers);
                       f->btnOk->click();
                       result = f->result();
                     },
                     PressEscape, PressReturn});
  QTest::mouseClick(w.ButtonNamed("btnDosyaBakimi"), Qt::LeftButton);
  QCOMPARE(clear.Seen(), (std::vector<QString>{"DOSYA BAKIMI", "UYARI", "UYARI"}));
  QCOMPARE(result, int(QDialog::Accepted));
  // The three lists in memory are emptied as well as the files.
  QCOMPARE(io.Teachers.Count() + io.Months.Count() + io.Holidays.Count(), 0);
  QCOMPARE(TermFile(drive.path(), "teacher.fr2"), std::string());
  QCOMPARE(TermFile(drive.path(), "option.fr2"), options);
  w.close();
}

void BackupFormTest::dailyBackupIsWrittenAtClose() {
  TempDrive drive;
  MakeTerm(drive.path(), 1);
  TIOObj io(drive.path());
  TMainForm w(io, MakeShellHooks(), Fixed(MakeDate(2024, 10, 1)));
  w.show();
  w.Activate();
  w.close();
  // The name comes from TodayDate(), the real clock, not the fixed date passed through Fixed; the
  // folder is the 2024 term's.
  const fs::path daily = drive.path() / "Ordema" / "Dersova" / "2024" / "yedekler" / DailyBackupName(TodayDate());
  QVERIFY(fs::exists(daily));
}

QTEST_MAIN(BackupFormTest)
#include "BackupFormTest.moc"
