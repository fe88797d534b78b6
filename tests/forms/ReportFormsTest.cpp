// The export dialogs as a user meets them: from the view's "Yazdır" and "KBS" and
// the approval dialog, through the save dialog to "Aktarma Tamamlandı".
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "refdata/Tckn.h"
#include "reports/forms/ReportForms.h"
#include "reports/forms/ExportFrameForm.h"
#include "workspace/Workspace.h"
#include "workspace/forms/PuanViewForm.h"

using namespace dersova;
using namespace formtest;

namespace {

using School = test::OctoberSchool;

// A teacher's October, calculated as the workspace calculates it, with a valid identity
// number: a month the check before writing finds nothing in.
void Lessons(School& s, int t) {
  s.T(t).Id.Set(CompleteTckn(std::to_string(123456780 + t)));
  for (int d = s.Day(10, 1); d <= s.Day(10, 31); ++d)
    if (DayWeekday(d) <= 5)
      for (int h = 1; h <= 5; ++h) SetHour(s.e, t, d, h, 1, 1);
  s.e.RecalcWeeks = 5;
  s.e.Calc.RecalculateAll(s.Day(9, 30));
}

QString MessageText(QDialog* d) {
  if (auto* box = qobject_cast<QMessageBox*>(d)) return box->text();
  if (auto* memo = d->findChild<QPlainTextEdit*>()) return memo->toPlainText();
  return {};
}

// A shot of the dialog for a human to look at, when DERSOVA_SHOT_DIR is set.
void Shot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("DERSOVA_SHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

}  // namespace

class ReportFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void printFromTheView();
  void cancelWritesNothing();
  void kbsFromTheView();
  void approvalRefusesABadDate();
};

void ReportFormsTest::printFromTheView() {
  School s(2);
  Lessons(s, 1);
  Lessons(s, 2);
  Workspace ws(s.e);
  QVERIFY(ws.Open());
  TPuanViewForm view(s.e);
  ConnectReports(&view, nullptr, s.e);
  QVERIFY(view.Prepare(ws));
  const QString path = QString::fromStdString((s.Dir() / "puantaj.xlsx").string());
  QString filters;
  ExportPathHook = [&](const QString& f) {
    filters = f;
    return path;
  };
  QString done;
  bool barHidden = false, buttonBack = false;
  ModalScript script({[&](QDialog* d) {
                        QCOMPARE(d->windowTitle(), QString("PUANTAJ YAZDIR"));
                        QVERIFY(d->width() <= 1366 && d->height() <= 768);
                        Shot(d, "puantaj_yazdir");
                        d->findChild<QCheckBox*>("cbWeekly")->setChecked(true);
                        d->findChild<QPushButton*>("btnExcel")->click();
                        barHidden = d->findChild<QProgressBar*>("Progress")->isHidden();
                        buttonBack = d->findChild<QPushButton*>("btnExcel")->isEnabled();
                      },
                      [&](QDialog* d) {
                        done = MessageText(d);
                        // Wide enough for its title and its text, not Qt's narrowest box.
                        const QFontMetrics fm(d->font());
                        QVERIFY(d->width() >= fm.horizontalAdvance(d->windowTitle()) + 120);
                        QVERIFY(d->width() >= fm.horizontalAdvance(done) + 80);
                        Shot(d, "aktarma_tamamlandi");
                        d->accept();
                      }});
  view.btnPrint->click();
  ExportPathHook = nullptr;
  QCOMPARE(filters, QString("Excel 2003|*.xls|Excel 2007 ve sonrası|*.xlsx"));
  QCOMPARE(done, QString("Aktarma Tamamlandı"));
  QVERIFY(barHidden);
  QVERIFY(buttonBack);
  QVERIFY(QFileInfo(path).size() > 0);
}

void ReportFormsTest::cancelWritesNothing() {
  School s(1);
  Lessons(s, 1);
  TPuanPrintForm print(s.e);
  ExportPathHook = [](const QString&) { return QString(); };
  ModalScript script({[&](QDialog* d) { d->findChild<QPushButton*>("btnExcel")->click(); }});
  print.Run(TimesheetInput{{1}, {{1}}, {1}, s.Day(10, 1), s.Day(10, 31), false});
  ExportPathHook = nullptr;
  QCOMPARE(script.Seen().size(), size_t(1));  // no message, no other dialog
  for (const auto& e : std::filesystem::directory_iterator(s.Dir())) QVERIFY(e.path().extension() != ".xlsx");
}

void ReportFormsTest::kbsFromTheView() {
  School s(1);
  Lessons(s, 1);
  Workspace ws(s.e);
  QVERIFY(ws.Open());
  TPuanViewForm view(s.e);
  ConnectReports(&view, nullptr, s.e);
  QVERIFY(view.Prepare(ws));
  const QString path = QString::fromStdString((s.Dir() / "kbs.xlsx").string());
  ExportPathHook = [&](const QString&) { return path; };
  QString done;
  ModalScript script({[&](QDialog* d) {
                        QCOMPARE(d->windowTitle(), QString("KBS için Excel'e Aktar"));
                        Shot(d, "kbs");
                        d->findChild<QPushButton*>("btnExport")->click();
                      },
                      [&](QDialog* d) {
                        done = MessageText(d);
                        d->accept();
                      }});
  view.btnKbs->click();
  ExportPathHook = nullptr;
  QCOMPARE(done, QString("Aktarma Tamamlandı"));
  QVERIFY(QFileInfo(path).size() > 0);
}

void ReportFormsTest::approvalRefusesABadDate() {
  School s(2);
  TPayApprovalForm form(s.e);
  const QString path = QString::fromStdString((s.Dir() / "onay.xlsx").string());
  int asked = 0;
  ExportPathHook = [&](const QString&) {
    ++asked;
    return path;
  };
  QString refused, done;
  ModalScript script({[&](QDialog* d) {
                        QCOMPARE(d->windowTitle(), QString("ÜCRET ONAYI"));
                        Shot(d, "ucret_onayi");
                        auto* date = d->findChild<QLineEdit*>("edDate");
                        date->setText("31.02.2024");
                        d->findChild<QPushButton*>("btnExcel")->click();
                        date->setText("07.10.2024");
                        d->findChild<QPushButton*>("btnExcel")->click();
                      },
                      [&](QDialog* d) {
                        refused = MessageText(d);
                        d->accept();
                      },
                      [&](QDialog* d) {
                        done = MessageText(d);
                        d->accept();
                      }});
  form.Run({1, 2});
  ExportPathHook = nullptr;
  QVERIFY(refused.contains("Tarih geçerli değil"));
  QCOMPARE(asked, 1);  // the save dialog only for the good date
  QCOMPARE(done, QString("Aktarma Tamamlandı"));
  QVERIFY(QFileInfo(path).size() > 0);
}

QTEST_MAIN(ReportFormsTest)
#include "ReportFormsTest.moc"
