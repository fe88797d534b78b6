// "EĞİTİM ÖĞRETİM YILI", "KOPYALA" and the staff-list "ÖĞRETMENLERİ AL", driven by
// keys and clicks. Set DERSOVA_SHOTS to a folder to also save a picture of each form.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "FormTestUtil.h"
#include "shell/Activation.h"
#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/OptionForm.h"
#include "shell/forms/PasswordForms.h"
#include "refdata/StaffImport.h"
#include "refdata/Teachers.h"
#include "refdata/forms/StaffImportForm.h"
#include "store/Calendar.h"
#include "shell/forms/ProgForms.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

using namespace dersova;
using namespace formtest;

namespace {

const int kToday = MakeDate(2024, 10, 1);  // term 2024 - 2025
const QString kStaff = QString(DERSOVA_SOURCE_DIR) + "/tests/fixtures/staff/";

struct Term {
  TempDrive drive;
  TIOObj io{drive.path()};
  Term() { io.OpenTerm(kToday); }
  std::unique_ptr<TIOObj> Reopened() const {
    auto again = std::make_unique<TIOObj>(drive.path());
    again->OpenTerm(kToday);
    return again;
  }
};

void ShowAndWait(QWidget* w) {
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
}

void Shot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("DERSOVA_SHOTS");
  if (dir.isEmpty()) return;
  w->show();
  QTest::qWait(150);
  w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Steps of a ModalScript for "UYARI": remember the text, then press a button.
ModalScript::Step Answer(bool ok, QString* text = nullptr, const char* shot = nullptr) {
  return [ok, text, shot](QDialog* d) {
    auto* w = qobject_cast<TWarningForm*>(d);
    QVERIFY(w);
    if (text) *text = w->TextArea()->toPlainText();
    if (shot) Shot(d, shot);
    (ok ? w->OkButton() : w->CancelButton())->click();
  };
}

}  // namespace

class TermFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void termsByKeyboard() {
    Term t;
    TProgForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    QVERIFY(f.size().width() <= 1366 && f.size().height() <= 768);
    QStringList bar;
    for (QLabel* l : f.findChild<QStatusBar*>()->findChildren<QLabel*>()) bar << l->text();
    QCOMPARE(bar, QStringList({"F4=Kaydet", "F5=Aç", "F7=Sil", "Enter=Düzelt"}));
    QVERIFY(!f.DeleteButton()->isEnabled());  // one term only
    QVERIFY(!f.Panel()->isVisible());

    f.AddButton()->click();
    QVERIFY(f.Panel()->isVisible());
    QCOMPARE(f.EditState(), TProgForm::desInsert);
    QTest::keyClicks(f.YearEdit(), "20x10");  // the letter is refused
    QCOMPARE(f.YearEdit()->text(), QString("2010"));
    QCOMPARE(f.NextYearEdit()->text(), QString("2011"));
    QVERIFY(!f.SaveButton()->isEnabled());
    QTest::keyClick(f.YearEdit(), Qt::Key_Return);  // refused: nothing added
    QCOMPARE(t.io.Progs.Count(), 1);
    f.YearEdit()->clear();
    QTest::keyClicks(f.YearEdit(), "2024");
    QVERIFY(!f.SaveButton()->isEnabled());  // the year exists
    f.YearEdit()->clear();
    QTest::keyClicks(f.YearEdit(), "2025");
    QVERIFY(f.SaveButton()->isEnabled());
    Shot(&f, "egitim_ogretim_yili");
    QTest::keyClick(f.YearEdit(), Qt::Key_Return);
    QCOMPARE(t.io.Progs.Count(), 2);
    QVERIFY(!f.Panel()->isVisible());
    QCOMPARE(f.YearEdit()->text(), QString());

    // Escape leaves the panel without storing.
    QTest::keyClick(&f, Qt::Key_F4);  // nothing to save
    f.AddButton()->click();
    QTest::keyClicks(f.YearEdit(), "2026");
    QTest::keyClick(f.YearEdit(), Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QVERIFY(!f.Panel()->isVisible());
    QCOMPARE(t.io.Progs.Count(), 2);

    // Enter on the grid changes the selected year.
    f.Grid()->setFocus();
    f.Grid()->SetCurrentGridRow(2);
    QTest::keyClick(f.Grid(), Qt::Key_Return);
    QCOMPARE(f.EditState(), TProgForm::desEdit);
    QCOMPARE(f.YearEdit()->text(), QString("2025"));
    f.YearEdit()->clear();
    QTest::keyClicks(f.YearEdit(), "2026");
    QTest::keyClick(&f, Qt::Key_F4);
    QCOMPARE(t.io.Progs.Find(2)->EduYear, 2026);  // never opened: nothing to ask

    // The open term's year: asked first, since its data stay in the old year's folder.
    f.Grid()->SetCurrentGridRow(1);
    QTest::keyClick(f.Grid(), Qt::Key_Return);
    f.YearEdit()->clear();
    QTest::keyClicks(f.YearEdit(), "2027");
    {
      QString asked;
      ModalScript s({Answer(false, &asked, "yil_degistir")});
      QTest::keyClick(&f, Qt::Key_F4);
      QVERIFY2(asked.contains("Açık olan 2024 - 2025"), qPrintable(asked));
    }
    QCOMPARE(t.io.Progs.Find(1)->EduYear, 2024);
    QTest::keyClick(f.YearEdit(), Qt::Key_Escape);

    // F7 asks; İptal keeps the term, Tamam deletes it.
    f.Grid()->SetCurrentGridRow(2);
    QVERIFY(f.DeleteButton()->isEnabled());
    QString asked;
    {
      ModalScript s({Answer(false, &asked)});
      QTest::keyClick(&f, Qt::Key_F7);
    }
    QCOMPARE(asked, QString("Bu kayıt silinecek !"));
    QCOMPARE(t.io.Progs.Count(), 2);
    {
      ModalScript s({Answer(true)});
      QTest::keyClick(&f, Qt::Key_F7);
    }
    QCOMPARE(t.io.Progs.Count(), 1);
    QCOMPARE(f.Grid()->CurrentGridRow(), 1);

    // Add 2025 again and open it with F5: the form closes with OK and saves.
    f.AddButton()->click();
    QTest::keyClicks(f.YearEdit(), "2025");
    QTest::keyClick(f.YearEdit(), Qt::Key_Enter);
    f.Grid()->SetCurrentGridRow(2);
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(!f.isVisible());
    QCOMPARE(t.Reopened()->EduYear(), 2025);
  }

  void copyAsksBacksUpAndCopies() {
    Term t;
    AddTeacher(t.io.Teachers, "AYŞE YILDIZ", "TÜRKÇE");
    AddTeacher(t.io.Teachers, "MEHMET ÖZTÜRK", "MATEMATİK");
    t.io.Options.Heading2.Set("ESKİ YIL");
    t.io.SaveAll();
    OpenTermNo(t.io, AddTerm(t.io, 2025));
    t.io.OpenTerm(kToday);
    const int no = AddTeacher(t.io.Teachers, "AYŞE YILDIZ", "YENİ");
    t.io.Teachers.Find(no)->Hour(8, 3).Counts[0] = 1;
    t.io.SaveAll();

    TCopyForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    QCOMPARE(f.Grid()->CurrentGridRow(), 1);  // the last row: 2024, the only other term
    QVERIFY(f.CopyButton()->isEnabled());
    QCOMPARE(f.SourceFolder(), t.io.DataRoot / "2024");
    Shot(&f, "kopyala");

    QString question;
    {
      ModalScript s({Answer(false, &question, "kopyala_uyari")});
      f.CopyButton()->click();
    }
    QVERIFY(question.contains("1 öğretmenin girişleri silinecek"));
    QVERIFY(f.isVisible());
    QCOMPARE(t.io.Teachers.Count(), 1);  // nothing happened

    QString report;
    {
      ModalScript s({Answer(true), Answer(true, &report, "kopyala_sonuc")});
      f.CopyButton()->click();
    }
    QVERIFY2(report.contains("1 öğretmen kopyalandı."), qPrintable(report));
    QCOMPARE(f.result(), int(QDialog::Accepted));
    auto again = t.Reopened();
    QCOMPARE(again->Teachers.Count(), 2);
    QCOMPARE(TeachersWithEntries(*again), 0);
    QCOMPARE(again->Options.Heading2.Get(), std::string("ESKİ YIL"));
    QCOMPARE(QDir(QString::fromStdString(again->BackupFolder().string())).entryList({"KOPYA-ONCESI-*.zip"}).size(), 1);

    // With the open term as the only term there is nothing to copy from.
    Term single;
    TCopyForm empty(single.io);
    empty.Open();
    QVERIFY(!empty.CopyButton()->isEnabled());
  }

  void staffListImport() {
    Term t;
    TStaffImportForm f(t.io);
    QVERIFY(f.OkButton()->isDefault());
    QString file = kStaff + "not_a_workbook.xls";
    f.ChooseFile = [&](QWidget*) { return file; };
    ShowAndWait(&f);
    QVERIFY(f.width() <= 1366 && f.height() <= 768);
    f.FindButton()->click();
    QCOMPARE(f.FileEdit()->text(), file);
    QString said;
    {
      ModalScript s({Answer(true, &said)});
      f.OkButton()->click();
    }
    QVERIFY2(said.contains("bir Excel dosyası değil"), qPrintable(said));
    QVERIFY(f.isVisible());  // another file can be chosen
    QCOMPARE(t.io.Teachers.Count(), 0);

    file = kStaff + "staff_libreoffice.xls";
    f.FindButton()->click();
    Shot(&f, "ogretmenleri_al_excel");
    {
      ModalScript s({Answer(true, &said)});
      QTest::keyClick(&f, Qt::Key_Return);  // "Tamam" is the default button
    }
    QVERIFY2(said.startsWith("6 öğretmen eklendi."), qPrintable(said));
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(t.Reopened()->Teachers.Count(), 6);
  }

  // The new school year as a user opens it: the main window warns in September,
  // "Programlar" adds and opens the year, "Program Kopyala" takes the old year's teachers.
  void newSchoolYearFromTheMainWindow() {
    TempDrive drive;
    {
      TIOObj old(drive.path());
      old.OpenTerm(MakeDate(2025, 10, 1));
      AddTeacher(old.Teachers, "AYŞE YILDIZ", "TÜRKÇE");
      AddTeacher(old.Teachers, "MEHMET ÖZTÜRK", "MATEMATİK");
      old.SaveAll();
    }
    TIOObj io(drive.path());
    MainFormOptions options;
    options.Today = [] { return MakeDate(2026, 9, 7); };
    options.OnCloseFailure = [] {};
    TMainForm w(io, MakeShellHooks(), options);
    ConnectTermForms(w);
    w.show();

    QStringList warnings;
    auto answer = [&](QDialog* d) {
      if (auto* f = qobject_cast<TOptionForm*>(d)) {
        QTest::keyClicks(f->edKurumKodu, "974512");
        f->btnOk->click();
      } else if (auto* f = qobject_cast<TEnPassForm*>(d)) {
        f->btnOk->click();
      } else if (auto* f = qobject_cast<TWarningForm*>(d)) {
        warnings << f->TextArea()->toPlainText();
        f->OkButton()->click();
      } else if (auto* f = qobject_cast<TProgForm*>(d)) {
        f->AddButton()->click();
        QTest::keyClicks(f->YearEdit(), "2026");
        QTest::keyClick(f->YearEdit(), Qt::Key_Return);
        f->Grid()->SetCurrentGridRow(2);
        QTest::keyClick(f, Qt::Key_F5);
      } else if (auto* f = qobject_cast<TCopyForm*>(d)) {
        QCOMPARE(f->SourceFolder(), io.DataRoot / "2025");
        f->CopyButton()->click();
      }
    };
    ModalScript script(std::vector<ModalScript::Step>(12, answer));
    w.Activate();
    QVERIFY(warnings.contains(QString::fromUtf8(kNewYearWarning)));
    QCOMPARE(w.TitleLine()->text(), QString(" 2025 - 2026 "));

    warnings.clear();
    QTest::mouseClick(w.ButtonNamed("btnProgramlar"), Qt::LeftButton);
    QCOMPARE(w.TitleLine()->text(), QString(" 2026 - 2027 "));
    QVERIFY(warnings.isEmpty());  // the open year is the current one now
    QCOMPARE(io.Teachers.Count(), 0);

    QTest::mouseClick(w.ButtonNamed("btnProgramKopyala"), Qt::LeftButton);
    QCOMPARE(warnings.size(), 1);  // the result; nothing to empty, so no question
    QVERIFY2(warnings[0].startsWith("2 öğretmen kopyalandı."), qPrintable(warnings[0]));
    QCOMPARE(io.Teachers.Count(), 2);  // reloaded by the activation after the dialog
    w.close();
  }
};

QTEST_MAIN(TermFormsTest)
#include "TermFormsTest.moc"
