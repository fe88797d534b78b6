// "KONTROL" beside the month choice: its findings grouped by teacher, a double-click that
// goes to the teacher and day; and the question the month's workbooks ask before writing.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "refdata/Tckn.h"
#include "reports/forms/ExportFrameForm.h"
#include "reports/forms/ReportForms.h"
#include "widgets/CellGrid.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/MonthCheckForm.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
using namespace formtest;

namespace {

using School = test::OctoberSchool;

// Four teachers with 25 lessons every week of October, calculated, each with a valid
// number; then teacher 3 loses his number and teacher 2's paid hours of one day are
// taken back without a calculation. Returns that day.
int PlantTwoFaults(School& s) {
  for (int no = 1; no <= 4; ++no) {
    s.T(no).Id.Set(CompleteTckn(std::to_string(123456780 + no)));
    for (int d = s.Day(9, 30); d <= s.Day(11, 3); ++d)
      if (DayWeekday(d) <= 5)
        for (int h = 1; h <= 5; ++h) SetHour(s.e, no, d, h, 1, 1);
  }
  s.e.IgnorePeriods = true;
  s.e.RecalcWeeks = 5;
  s.e.Calc.RecalculateAll(s.Day(9, 30));
  s.T(3).Id.Set("");
  for (int d = s.Day(10, 14); d <= s.Day(10, 18); ++d) {
    bool taken = false;
    for (HourEntry& h : s.T(2).Day(d).Hours)
      if (h.Counts[3] != 0) {
        h.Counts[3] = 0;
        h.Counts[2] = 1;
        taken = true;
      }
    if (taken) return d;
  }
  return 0;
}

void Shot(QWidget* w, const QString& name) {
  if (const QByteArray dir = qgetenv("DERSOVA_SHOT_DIR"); !dir.isEmpty())
    w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace

class MonthCheckFormTest : public QObject {
  Q_OBJECT
 private slots:
  void kontrolGoesToTheTeachersDay();
  void workbooksAskBeforeWriting();
};

void MonthCheckFormTest::kontrolGoesToTheTeachersDay() {
  School s(4);
  const int staleDay = PlantTwoFaults(s);
  QVERIFY(staleDay != 0);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  auto* check = f.findChild<QPushButton*>("btnCheck");
  auto* month = f.findChild<QPushButton*>("btnMonth");
  QVERIFY(check && month);
  QCOMPARE(check->text(), QString("KONTROL"));
  QCOMPARE(check->mapTo(&f, QPoint()).y(), month->mapTo(&f, QPoint()).y());  // beside the month choice
  f.SelectCell(1, kFixedColumns);
  QCOMPARE(f.Ws().TeacherNo, 1);

  QStringList groups, kinds;
  ModalScript script({[&](QDialog* d) {
    auto* form = qobject_cast<TMonthCheckForm*>(d);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    for (int i = 0; i < form->Tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* g = form->Tree->topLevelItem(i);
      groups << g->text(0);
      for (int j = 0; j < g->childCount(); ++j) kinds << g->child(j)->text(0);
    }
    Shot(form, "kontrol");
    QTreeWidgetItem* stale = form->Tree->topLevelItem(0)->child(0);
    form->Tree->scrollToItem(stale);
    form->Tree->setCurrentItem(stale);
    QVERIFY(form->Detail->toPlainText().contains("haftalık hesaptan farklı"));
    const QRect r = form->Tree->visualItemRect(stale);
    // As a hand does it: the first click's press and release, then the double click.
    QTest::mouseClick(form->Tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(form->Tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }});
  check->click();
  QCOMPARE(script.Seen(), std::vector<QString>{"KONTROL"});
  QCOMPARE(groups, QStringList({Q("2  ÖĞRETMEN 2 (1 uyarı)"), Q("3  ÖĞRETMEN 3 (1 uyarı)")}));
  QCOMPARE(kinds, QStringList({Q("Hesap Güncel Değil"), Q("T.C. Kimlik No")}));
  // The double-click went to teacher 2 and the day whose hours differ.
  QCOMPARE(f.Ws().TeacherNo, 2);
  QCOMPARE(f.Ws().dy_ix, staleDay);
  QCOMPARE(f.TeacherDays->currentIndex().row(), 1);
  QCOMPARE(f.TeacherDays->currentIndex().column(), staleDay - f.Ws().period.p_x1);
}

void MonthCheckFormTest::workbooksAskBeforeWriting() {
  School s(4);
  QVERIFY(PlantTwoFaults(s) != 0);
  int pathsAsked = 0;
  ExportPathHook = [&](const QString&) {
    ++pathsAsked;
    return QString();  // as if "Kaydet" were cancelled
  };

  // The question names the count and the kinds; "İptal" is the default, so Enter writes nothing.
  QString question;
  bool cancelFirst = false;
  {
    ModalScript script({[&](QDialog* d) {
      question = WarningForm().TextArea()->toPlainText();
      cancelFirst = WarningForm().CancelButton()->isDefault();
      Shot(d, "kontrol_soru");
      QTest::keyClick(d, Qt::Key_Return);
    }});
    QVERIFY(!MonthCheckAllowsWriting(s.io, nullptr));
    QCOMPARE(script.Seen(), std::vector<QString>{"UYARI"});
  }
  QVERIFY2(question.startsWith(Q("Bu ayda 2 uyarı var: 1 T.C. kimlik numarası, 1 güncel olmayan hesap")),
           qPrintable(question));
  QVERIFY(question.endsWith(Q("Yine de yazılsın mı?")));
  QVERIFY(cancelFirst);

  // Through the timesheet view's "Yazdır": "İptal" stops before a file is asked for;
  // "Tamam" goes on to the file.
  TPuantageForm ws(s.e);
  QVERIFY(ws.Prepare());
  TPuanViewForm view(s.e);
  QVERIFY(view.Prepare(ws.Ws()));
  ConnectReports(&view, nullptr, s.e);
  for (const bool write : {false, true}) {
    ModalScript script({[&](QDialog* d) { d->findChild<QPushButton*>("btnExcel")->click(); },
                        [&](QDialog*) { (write ? WarningForm().OkButton() : WarningForm().CancelButton())->click(); }});
    view.PrintAction(&view, view.View().rows, view.View().x1, view.View().x2);
    QCOMPARE(script.Seen(), (std::vector<QString>{"PUANTAJ YAZDIR", "UYARI"}));
    QCOMPARE(pathsAsked, write ? 1 : 0);
  }

  // A month without findings writes without a question.
  s.T(3).Id.Set(CompleteTckn("123456783"));
  s.e.Calc.RecalculateAll(s.Day(9, 30));
  {
    ModalScript script({});
    QVERIFY(MonthCheckAllowsWriting(s.io, nullptr));
    QVERIFY(script.Seen().empty());
  }
  view.View().Close();
  ExportPathHook = nullptr;
}

QTEST_MAIN(MonthCheckFormTest)
#include "MonthCheckFormTest.moc"
