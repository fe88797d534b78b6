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
#include "workspace/forms/DevamForm.h"

using namespace dersova;
using namespace formtest;

namespace {

constexpr int kSep = 0, kOct = 1;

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
};

void DevamFormTest::keysMarkAndCount() {
  test::OctoberSchool s(2);
  TDevamForm f(s.e);
  f.Prepare();
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QVERIFY(f.width() <= 1366 && f.height() <= 740);
  // Opens on the current pay month.
  QCOMPARE(f.Calendar->CurrentColumn(), kOct);

  const int oct12 = s.Day(10, 12);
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
  QCOMPARE(f.State().dy_ix, 0);
  for (int d = 1; d <= kTermDays; ++d)
    if (d != oct12 + 1) QCOMPARE(int(s.T(1).Day(d).DayAbsence), 0);

  // The status bar names F2..F7 and Delete.
  QStringList texts;
  for (QLabel* l : f.findChild<QStatusBar*>("StatusBar")->findChildren<QLabel*>()) texts << l->text();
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
  f.Teachers->SetCurrentGridRow(2);
  QCOMPARE(f.State().TeacherNo, 2);
  KeyOn(f, kOct, 8, Qt::Key_F7);
  QCOMPARE(int(s.T(2).Day(s.Day(10, 8)).DayAbsence), 4);
  QCOMPARE(int(s.T(1).Day(s.Day(10, 8)).DayAbsence), 0);
  // Back on teacher 1 the calendar shows teacher 1's days, and the day stays selected.
  f.Teachers->SetCurrentGridRow(1);
  QCOMPARE(f.State().TeacherNo, 1);
  QCOMPARE(f.State().dy_ix, s.Day(10, 8));
  QCOMPARE(f.Calendar->Cell(8, kOct, false, false).back, kColorWhite);

  // The books get the clicked month and the selected teacher; the marks are saved first.
  int date = -1, teacher = -1;
  f.MonthlyBookAction = [&](QWidget*, int d) { date = d; };
  f.YearlyBookAction = [&](QWidget*, int t) { teacher = t; };
  f.Teachers->SetCurrentGridRow(2);
  f.Calendar->SetCurrentCell(3, 5);  // 3 February
  f.btnMonthly->click();
  QCOMPARE(date, MakeDate(2025, 2, 3));
  f.btnYearly->click();
  QCOMPARE(teacher, 2);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Calendar));
  TIOObj again(s.Dir());
  again.OpenTerm(MakeDate(2024, 10, 1));
  QCOMPARE(int(again.Teachers.Find(2)->Day(s.Day(10, 8)).DayAbsence), 4);

  if (qEnvironmentVariableIsSet("DERSOVA_SHOT")) f.grab().save(qEnvironmentVariable("DERSOVA_SHOT"));
}

QTEST_MAIN(DevamFormTest)
#include "DevamFormTest.moc"
