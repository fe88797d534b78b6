// "DEVAMSIZLIK": marking days by key in the calendar, the counts, the teacher
// list and the book buttons.
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "widgets/CellGrid.h"
#include "widgets/ViewGrid.h"
#include "engine/Timesheet.h"
#include "reports/forms/AbsenceBookForms.h"
#include "reports/forms/ExportFrameForm.h"
#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/OptionForm.h"
#include "shell/forms/PasswordForms.h"
#include "shell/forms/Tile.h"
#include "reports/forms/ConnectAbsence.h"
#include "workspace/forms/DevamForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace dersova;
using namespace formtest;

namespace {

// Calendar columns are months counted from September; the February click below uses column 5.
constexpr int kSep = 0, kOct = 1;

// row is the day of the month and col the month column. The key goes to the calendar with that
// cell current.
void KeyOn(TDevamForm& f, int col, int row, Qt::Key key) {
  f.Calendar->SetCurrentCell(row, col);
  QTest::keyClick(f.Calendar, key);
}

}  // namespace

class DevamFormTest : public QObject {
  Q_OBJECT
 private slots:
  void keysMarkAndCount();
  void teacherListAndBooks();
  void monthlyBookDialog();
  void yearlyBookDialog();
  void tileOpensOnlyWithTeachers();
};

void DevamFormTest::keysMarkAndCount() {
  test::OctoberSchool s(2);
  TDevamForm f(s.e);
  f.Prepare();
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // The form must fit within 1366 by 740.
  QVERIFY(f.width() <= 1366 && f.height() <= 740);
  // Opens on the current pay month.
  QCOMPARE(f.Calendar->CurrentColumn(), kOct);

  const int oct12 = s.Day(10, 12);
  // F4 stores absence kind 5. The Counts grid shows it in row 5, column kOct + 1, and in the total
  // cell; the calendar cell takes kind 5's colour.
  KeyOn(f, kOct, 12, Qt::Key_F4);
  QCOMPARE(int(s.T(1).Day(oct12).DayAbsence), 5);
  QCOMPARE(f.Counts->Cell(kOct + 1, 5, false, false).text, std::string("1"));
  QCOMPARE(f.Counts->Cell(kCountTotalRow, kCountTotalColumn, false, false).text, std::string("1"));
  QCOMPARE(f.Calendar->Cell(12, kOct, false, false).back, s.io.Options.AbsenceKind(5).BackColor);
  KeyOn(f, kOct, 13, Qt::Key_F8);  // not listed, works all the same
  QCOMPARE(int(s.T(1).Day(oct12 + 1).DayAbsence), 7);
  KeyOn(f, kOct, 12, Qt::Key_Delete);
  QCOMPARE(int(s.T(1).Day(oct12).DayAbsence), 0);

  // 31 September is no day: keys change nothing.
  KeyOn(f, kSep, 31, Qt::Key_F2);
  // A key on a day that does not exist leaves no day index selected (dy_ix 0).
  QCOMPARE(f.State().dy_ix, 0);
  // Every other day of the term is clear: Delete removed the F4 mark, and only the F8 mark on 13
  // October remains.
  for (int d = 1; d <= kTermDays; ++d)
    if (d != oct12 + 1) QCOMPARE(int(s.T(1).Day(d).DayAbsence), 0);

  // The status bar names F2..F7 and Delete.
  QStringList texts;
  for (QLabel* l : f.findChild<QStatusBar*>("StatusBar")->findChildren<QLabel*>()) texts << l->text();
  // Seven labels: one each for F2..F7 and one for Delete.
  QCOMPARE(texts.size(), 7);
  QVERIFY(texts.contains("F4 = Rapor"));
  QVERIFY(texts.contains("Del=Devamsızlık Sil"));
}

void DevamFormTest::teacherListAndBooks() {
  test::OctoberSchool s(2);
  TDevamForm f(s.e);
  f.Prepare();
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // Grid row 2 selects teacher number 2.
  f.Teachers->SetCurrentGridRow(2);
  QCOMPARE(f.State().TeacherNo, 2);
  KeyOn(f, kOct, 8, Qt::Key_F7);
  QCOMPARE(int(s.T(2).Day(s.Day(10, 8)).DayAbsence), 4);
  QCOMPARE(int(s.T(1).Day(s.Day(10, 8)).DayAbsence), 0);
  // Back on teacher 1 the calendar shows teacher 1's days, and the day stays selected.
  f.Teachers->SetCurrentGridRow(1);
  QCOMPARE(f.State().TeacherNo, 1);
  QCOMPARE(f.State().dy_ix, s.Day(10, 8));
  // Teacher 1 has nothing on 8 October, so the cell is white.
  QCOMPARE(f.Calendar->Cell(8, kOct, false, false).back, kColorWhite);

  // The books get the clicked month and the selected teacher; the marks are saved first.
  int date = -1, teacher = -1;
  // Replacing the book actions captures what the buttons would pass on.
  f.MonthlyBookAction = [&](QWidget*, int d) { date = d; };
  f.YearlyBookAction = [&](QWidget*, int t) { teacher = t; };
  f.Teachers->SetCurrentGridRow(2);
  f.Calendar->SetCurrentCell(3, 5);  // 3 February
  f.btnMonthly->click();
  QCOMPARE(date, MakeDate(2025, 2, 3));
  f.btnYearly->click();
  QCOMPARE(teacher, 2);
  // After the book buttons, focus is back on the calendar.
  QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.Calendar));
  // A fresh TIOObj reads the disk, proving the F7 mark was saved before the books opened.
  TIOObj again(s.Dir());
  again.OpenTerm(MakeDate(2024, 10, 1));
  QCOMPARE(int(again.Teachers.Find(2)->Day(s.Day(10, 8)).DayAbsence), 4);

  if (qEnvironmentVariableIsSet("DERSOVA_SHOT")) f.grab().save(qEnvironmentVariable("DERSOVA_SHOT"));
}

void DevamFormTest::monthlyBookDialog() {
  test::OctoberSchool s(2);
  // Teacher 2 gets personel 2. The checks below show it is listed only once cbSozlesmeli is on,
  // while teacher 1 leaves the list when cbKadrolu is turned off.
  s.T(2).personel = 2;
  SetHour(s.e, 1, s.Day(10, 8), 1, 1, 1);
  TDevamsizlikDefteriForm f(s.e);
  f.Prepare(MakeDate(2024, 10, 20));
  // The first opening in a term writes the defaults into the option file.
  QCOMPARE(f.edFont->text(), QString("6"));
  QCOMPARE(f.edName->text(), QString("60"));
  QCOMPARE(f.edDay->text(), QString("9"));
  QCOMPARE(f.edSummary->text(), QString("20"));
  {
    TIOObj saved(s.Dir());
    saved.OpenTerm(MakeDate(2024, 10, 1));
    // The font default sits in option byte 6623; byte 6620 holds the name width, 80 after the
    // export below.
    QCOMPARE(int(saved.Options.SettingByte(6623)), 6);
  }
  QCOMPARE(f.lbMonth->text(), QString("Ekim"));
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QVERIFY(f.width() <= 1366 && f.height() <= 740);
  if (qEnvironmentVariableIsSet("DERSOVA_SHOT")) f.grab().save(qEnvironmentVariable("DERSOVA_SHOT") + ".month.png");
  QCOMPARE(f.Choice().teachers, std::vector<int>{1});
  f.cbSozlesmeli->click();
  QCOMPARE(f.Choice().teachers, (std::vector<int>{1, 2}));
  f.cbKadrolu->click();
  QCOMPARE(f.Choice().teachers, std::vector<int>{2});
  f.cbKadrolu->click();

  // A setting that is no number stops before the save dialog.
  int asked = 0;
  // Stands in for the save-file dialog; asked counts how often a path was requested.
  ExportPathHook = [&](const QString&) {
    ++asked;
    return QString::fromStdString((s.Dir() / "aylik.xlsx").string());
  };
  // With "6a" the only dialog is the warning, and the hook is never asked for a path.
  f.edName->setText("6a");
  {
    ModalScript script({[](QDialog* d) { d->accept(); }});
    f.ExcelBtnClick();
    QCOMPARE(script.Seen().size(), size_t(1));
  }
  QCOMPARE(asked, 0);
  f.edName->setText("80");
  {
    ModalScript script({[](QDialog* d) { d->accept(); }});
    f.ExcelBtnClick();
    QCOMPARE(script.Seen().size(), size_t(1));  // "Aktarma Tamamlandı"
  }
  ExportPathHook = nullptr;
  QCOMPARE(asked, 1);
  QVERIFY(fs::exists(s.Dir() / "aylik.xlsx"));
  QCOMPARE(int(s.io.Options.SettingByte(6620)), 80);
  QVERIFY(f.btnExcel->isEnabled());
  QVERIFY(!f.Progress->isVisible());
}

void DevamFormTest::yearlyBookDialog() {
  test::OctoberSchool s(2);
  TYillikDevamsizlikForm f(s.e);
  QString path = QString::fromStdString((s.Dir() / "yillik.xlsx").string());
  // A path is given only for filters starting with "Excel 2003"; any other request gets an empty
  // string.
  ExportPathHook = [&](const QString& filters) {
    return filters.startsWith("Excel 2003") ? path : QString();
  };
  QStringList seen;
  // The first handler finds Seçim checked and teacher 2 named, switches to all and exports. The
  // second handler accepts the message the export opens, and then the form is rejected.
  ModalScript script({[&](QDialog* d) {
                        auto* y = qobject_cast<TYillikDevamsizlikForm*>(d);
                        QVERIFY(y);
                        QVERIFY(y->rbSelection->isChecked());
                        QCOMPARE(y->lbTeacher->text(), QString("ÖĞRETMEN 2"));
                        y->rbAll->setChecked(true);
                        y->btnExcel->click();
                        d->reject();
                      },
                      [](QDialog* d) { d->accept(); }});
  f.Open(2);
  ExportPathHook = nullptr;
  QCOMPARE(script.Seen().size(), size_t(2));
  QVERIFY(fs::exists(s.Dir() / "yillik.xlsx"));
  // Every opening starts on "Seçim".
  ModalScript again({[](QDialog* d) {
    QVERIFY(qobject_cast<TYillikDevamsizlikForm*>(d)->rbSelection->isChecked());
    d->reject();
  }});
  // The form opens on Seçim again, though rbAll was chosen in the previous opening.
  f.Open(1);
}

void DevamFormTest::tileOpensOnlyWithTeachers() {
  TempDrive drive;
  TIOObj io(drive.path());
  Engine e(io);
  MainFormOptions o;
  o.Today = [] { return MakeDate(2024, 10, 1); };
  TMainForm w(io, MakeShellHooks(), o);
  ConnectAbsence(w, e);
  w.show();
  {
    // On an empty drive, Activate first asks for the institution code and then for the password;
    // both are answered with OK.
    ModalScript first({[](QDialog* d) {
                         auto* f = qobject_cast<TOptionForm*>(d);
                         QVERIFY(f);
                         QTest::keyClicks(f->edKurumKodu, "974512");
                         f->btnOk->click();
                       },
                       [](QDialog* d) { qobject_cast<TEnPassForm*>(d)->btnOk->click(); }});
    w.Activate();
  }
  {
    // An empty script: the tile must open no dialog while the term has no teachers.
    ModalScript none({});
    QTest::mouseClick(w.TileNamed("tileDevamsizlik"), Qt::LeftButton);
    QVERIFY(none.Seen().empty());
  }
  auto t = std::make_unique<TeacherType>();
  NewRecord(io.Teachers, *t);
  t->Name.Set("AYŞE");
  io.Teachers.AddOwned(std::move(t));
  io.SaveAll();
  ModalScript opened({[](QDialog* d) {
    QVERIFY(qobject_cast<TDevamForm*>(d));
    d->reject();
  }});
  QTest::mouseClick(w.TileNamed("tileDevamsizlik"), Qt::LeftButton);
  QCOMPARE(opened.Seen(), std::vector<QString>{"DEVAMSIZLIK"});
}

QTEST_MAIN(DevamFormTest)
#include "DevamFormTest.moc"
