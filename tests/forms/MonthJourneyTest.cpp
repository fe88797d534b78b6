// A school's month through the windows, from a copied term without pay months to a
// printed timesheet: the offer of "Puantaj Ayları", the school year's months in one step,
// one "Program Al" for the whole month, the view's teacher count, the question before the
// export and the file name the save dialog proposes.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>

#include "../../tools/CompanionGen.h"
#include "FormTestUtil.h"
#include "backup/TermCopy.h"
#include "engine/Engine.h"
#include "refdata/Months.h"
#include "refdata/forms/ConnectRefdata.h"
#include "refdata/forms/MonthForms.h"
#include "reports/forms/ExportFrameForm.h"
#include "reports/forms/ReportForms.h"
#include "schedule/ProgramArchive.h"
#include "schedule/forms/ConnectSchedule.h"
#include "schedule/forms/LoadForms.h"
#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/Tile.h"
#include "store/Calendar.h"
#include "store/Prog.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/ConnectPayForms.h"
#include "workspace/forms/ConnectWorkspace.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
using namespace formtest;

namespace {

constexpr int kTeachers = 16;

MainFormOptions On(int today) {
  MainFormOptions o;
  o.Today = [today] { return today; };
  o.OnCloseFailure = [] {};
  return o;
}

// Under a display, DERSOVA_SHOT_DIR gets a picture of each form as the test sees it.
void Shot(QWidget* w, const char* name) {
  if (qEnvironmentVariableIsSet("DERSOVA_SHOT_DIR")) w->grab().save(qEnvironmentVariable("DERSOVA_SHOT_DIR") + "/" + name);
}

QString Told(QDialog* d) {
  auto* w = qobject_cast<TWarningForm*>(d);
  return w ? w->TextArea()->toPlainText() : QString("(" + d->windowTitle() + ")");
}

// The 2026 school year with teachers (every fourth "Görevli") and a pay month, then the
// 2027 year started from it by the term copy: teachers and settings, empty timesheets and
// no pay month. A companion program of the teachers is its applied program "GÜZ.rar".
void CopiedTermWithProgram(const fs::path& drive) {
  TIOObj io(drive);
  io.OpenTerm(MakeDate(2026, 10, 1));
  io.Progs.Find(io.CurrentProgNo)->Kurum_Kodu.Set("974512");
  const char* first[] = {"AYŞE", "MEHMET", "FATMA", "MUSTAFA", "EMİNE", "AHMET", "HATİCE", "ALİ"};
  const char* last[] = {"YILMAZ", "KAYA", "DEMİR", "ŞAHİN"};
  for (int i = 0; i < kTeachers; ++i) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(std::string(first[i % 8]) + " " + last[i / 4]);
    t->personel = i % 4 == 3 ? 3 : 1;
    io.Teachers.AddOwned(std::move(t));
  }
  QVERIFY(AddMonth(io.Months, io.TermBaseDate, "EKİM", "01.10.2026", "31.10.2026") > 0);
  io.SaveAll();
  const int from = io.CurrentProgNo;
  OpenTermNo(io, AddTerm(io, 2027));
  io.OpenTerm(MakeDate(2027, 9, 20));
  QCOMPARE(io.EduYear(), 2027);
  CopyTermFrom(io, from, std::time(nullptr));
  QCOMPARE(io.Teachers.Count(), kTeachers);
  QVERIFY(io.Months.Empty());

  gen::CompanionPlan plan;
  plan.teachers = kTeachers;
  plan.classes = 12;
  for (const auto& t : io.Teachers) plan.names.push_back(t->Name.Get());
  const fs::path folder = gen::GenerateCompanion(io.CompanionRoot, plan);
  QVERIFY(PackCompanionProgram(io, plan.program));
  TPrmObj prm;
  PrepareProgram(io, prm, folder / "planokart.zip");
  SaveAppliedProgram(io, "GÜZ");
  io.GlobalData.SessionOpen = 1;  // signed in
  io.SaveGlobal();
}

int Lessons(const TeacherType& t, int d1, int d2) {
  int n = 0;
  for (int d = d1; d <= d2; ++d)
    for (int h = 1; h <= kDayHours; ++h) n += t.Hour(d, h).Counts[0];
  return n;
}

}  // namespace

class MonthJourneyTest : public QObject {
  Q_OBJECT
 private slots:
  void fromACopiedTermToAPrintedMonth();
  void withoutTeachersTheTeacherListIsOffered();
};

void MonthJourneyTest::fromACopiedTermToAPrintedMonth() {
  TempDrive drive;
  CopiedTermWithProgram(drive.path());
  if (QTest::currentTestFailed()) return;
  TIOObj io(drive.path());
  Engine engine(io);
  TMainForm w(io, MakeShellHooks(), On(MakeDate(2027, 9, 20)));
  TPuantageForm* workspace = ConnectWorkspace(w, engine);
  const PayForms pay = ConnectPayForms(w, *workspace, engine);
  const RefdataForms refdata = ConnectRefdata(w);
  JoinPayFormsWithRefdata(refdata, engine);
  ConnectReports(pay.View, refdata.teachers, engine);
  ConnectSchedule(w, engine, workspace, refdata.teachers);
  w.show();
  w.Activate();
  QVERIFY(w.windowTitle().startsWith("Dersova — ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ — 2027 - 2028 — "));

  // 1. "PUANTAJ HAZIRLAMA" without a pay month says so and offers "Puantaj Ayları", whose
  //    new button adds the school year's twelve months.
  QString added;
  {  // the script ends here: its timer must not answer the next dialogs
  ModalScript months({
      [](QDialog* d) {
        QCOMPARE(Told(d), QString(kNeedPayMonthQuestion));
        Shot(d, "journey-offer.png");
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [](QDialog* d) {
        auto* f = qobject_cast<TMonthForm*>(d);
        QVERIFY(f);
        QVERIFY(f->AddYearButton()->isEnabled());
        f->AddYearButton()->click();
        QCOMPARE(f->State().Count(), 12);
        Shot(f, "journey-months.png");
        f->accept();
      },
      [&added](QDialog* d) {
        added = Told(d);
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
  });
  QTest::mouseClick(w.TileNamed("tilePuantaj"), Qt::LeftButton);
  QCOMPARE(months.Seen(), (std::vector<QString>{"UYARI", "AYLAR", "UYARI"}));
  }
  QVERIFY2(added.startsWith("12 puantaj ayı eklendi: EYLÜL, EKİM, KASIM,") && added.endsWith("AĞUSTOS."),
           qPrintable(added));
  QCOMPARE(io.Months.Count(), 12);  // saved by "AYLAR" and read again by the main window
  QCOMPARE(io.Months.Find(io.CurrentMonthNo)->Name.Get(), std::string("EYLÜL"));

  // 2. September 2027 runs from Wednesday 01.09 to Thursday 30.09: five weeks, 30.08 .. 03.10.
  //    One "Program Al (Tüm Öğretmenler)" with "Ayın bütün haftaları" loads all of them.
  QString report, leftOutQuestion, countBefore, countAfter;
  int withHours = 0, kadrolu = 0;
  QStringList proposals;
  const fs::path out = drive.path() / "ciktilar";
  fs::create_directories(out);
  QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (docs.isEmpty() || !QFileInfo(docs).isDir()) docs = QDir::homePath();
  ExportProposalHook = [&](const QString&, const QString& proposed) {
    proposals << proposed;
    return Q((out / S(QFileInfo(proposed).fileName())).string());
  };
  QRect firstGeometry;
  std::vector<ModalScript::Step> steps = {
      [&](QDialog* d) {
        auto* ws = qobject_cast<TPuantageForm*>(d);
        QVERIFY(ws);
        ws->SelectCell(1, kFixedColumns + 10);  // a day of the second week
        QTest::mouseClick(ws->btnProgramAll, Qt::LeftButton);
        const int p1 = ws->Ws().period.p_x1, p2 = ws->Ws().period.p_x2;
        QCOMPARE(p2 - p1 + 1, 35);
        // The same weekly program in each of the five weeks.
        int all = 0;
        for (const auto& t : io.Teachers) {
          const int first = Lessons(*t, p1, p1 + 6);
          all += first;
          for (int week = 1; week < 5; ++week)
            QVERIFY2(Lessons(*t, p1 + 7 * week, p1 + 7 * week + 6) == first, t->Name.Get().c_str());
        }
        QVERIFY(all > 100);
        for (const auto& t : io.Teachers)
          if (engine.Puan.MonthExtraTotal(kPaidHours, t->No) > 0) ++withHours, kadrolu += t->personel == 1;
        // Opened again: where it opened first, with the month still chosen; "İptal".
        QTest::mouseClick(ws->btnProgramAll, Qt::LeftButton);
        QTest::mouseClick(ws->findChild<QPushButton*>("btnPrint"), Qt::LeftButton);
        ws->findChild<QPushButton*>("btnClose")->click();
      },
      [&](QDialog* d) {
        auto* f = qobject_cast<TProgramAlForm*>(d);
        QVERIFY(f);
        firstGeometry = f->geometry();
        QVERIFY(f->rbWeek->isChecked());
        QCOMPARE(f->lbWeek->text(), QString("2. Hafta  (06.09.2027)"));
        QVERIFY(f->rbMonth->isEnabled());
        f->rbMonth->click();
        QCOMPARE(f->lbWeek->text(), QString("1. - 5. Hafta  (30.08.2027 - 03.10.2027)"));
        QCOMPARE(f->Archives->currentItem()->text(), QString("GÜZ.rar"));
        Shot(f, "journey-load.png");
        f->btnOk->click();
      },
      [&](QDialog* d) {
        report = Told(d);
        Shot(d, "journey-load-report.png");
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [&](QDialog* d) {
        auto* f = qobject_cast<TProgramAlForm*>(d);
        QVERIFY(f);
        QCOMPARE(f->geometry(), firstGeometry);
        QVERIFY(f->rbMonth->isChecked());
        f->btnCancel->click();
      },
      // 3. The view holds the "Kadrolu" teachers of those with hours; the export asks
      //    first, then proposes its name in the documents folder.
      [&](QDialog* d) {
        auto* v = qobject_cast<TPuanViewForm*>(d);
        QVERIFY(v);
        countBefore = v->lbCount->text();
        Shot(v, "journey-view.png");
        v->btnPrint->click();  // asked, exported, then "İptal" on the same question
        v->cbStatus[2]->setChecked(true);  // "Görevli"
        countAfter = v->lbCount->text();
        v->btnPrint->click();  // nothing to ask; proposed in the folder used last
        v->btnClose->click();
      },
      [&](QDialog* d) {
        auto* p = qobject_cast<TPuanPrintForm*>(d);
        QVERIFY(p);
        p->btnExcel->click();
        p->btnExcel->click();
        p->btnClose->click();
      },
      [](QDialog* d) {  // the month's check names its findings first
        QVERIFY2(Told(d).contains("uyarı var"), qPrintable(Told(d)));
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [&](QDialog* d) {
        leftOutQuestion = Told(d);
        Shot(d, "journey-question.png");
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [](QDialog* d) {
        QVERIFY(qobject_cast<QMessageBox*>(d));
        d->accept();
      },
      [](QDialog* d) {  // the month's check names its findings first
        QVERIFY2(Told(d).contains("uyarı var"), qPrintable(Told(d)));
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [](QDialog* d) { qobject_cast<TWarningForm*>(d)->CancelButton()->click(); },
      [](QDialog* d) {
        auto* p = qobject_cast<TPuanPrintForm*>(d);
        QVERIFY(p);
        p->btnExcel->click();
        p->btnClose->click();
      },
      [](QDialog* d) {  // the month's check names its findings first
        QVERIFY2(Told(d).contains("uyarı var"), qPrintable(Told(d)));
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      },
      [](QDialog* d) {
        QVERIFY(qobject_cast<QMessageBox*>(d));
        d->accept();
      },
  };
  ModalScript month(steps);
  QTest::mouseClick(w.TileNamed("tilePuantaj"), Qt::LeftButton);
  ExportProposalHook = nullptr;
  QCOMPARE(month.Seen(), (std::vector<QString>{"PUANTAJ HAZIRLAMA", "PROGRAM AL", "UYARI", "PROGRAM AL", "PUANTAJ",
                                               "PUANTAJ YAZDIR", "UYARI", "UYARI", "Dersova", "UYARI", "UYARI",
                                               "PUANTAJ YAZDIR", "UYARI", "Dersova"}));
  QVERIFY2(report.startsWith("Ayın 5 haftası alındı: 1. - 5. hafta (30.08.2027 - 03.10.2027).\nProgram 16 öğretmene "
                             "alındı."),
           qPrintable(report));
  QVERIFY(kadrolu > 0 && withHours > kadrolu);
  QCOMPARE(countBefore, QString("%1 / %2 öğretmen").arg(kadrolu).arg(withHours));
  QCOMPARE(countAfter, QString("%1 / %1 öğretmen").arg(withHours));
  QVERIFY2(leftOutQuestion.contains(QString("%1 öğretmenden %2 öğretmen çizelgeye girmeyecek")
                                        .arg(withHours)
                                        .arg(withHours - kadrolu)) &&
               leftOutQuestion.contains(QString("\n\"Görevli\" işaretli değil: %1\n").arg(withHours - kadrolu)) &&
               leftOutQuestion.contains(QString("listedeki %1 öğretmen").arg(kadrolu)),
           qPrintable(leftOutQuestion));
  const QString name = "EYLÜL 2027 EK DERS ÇİZELGESİ.xlsx";
  QCOMPARE(proposals, (QStringList{QDir(docs).filePath(name), Q((out / S(name)).string())}));
  QVERIFY(fs::file_size(out / S(name)) > 1000);

  // The month was saved with the load: what the window shows is on disk.
  TIOObj saved(drive.path());
  saved.OpenTerm();
  QCOMPARE(Lessons(saved.Teachers[0], 1, 35), Lessons(io.Teachers[0], 1, 35));
  w.close();
}

void MonthJourneyTest::withoutTeachersTheTeacherListIsOffered() {
  TempDrive drive;
  {
    TIOObj io(drive.path());
    io.OpenTerm(MakeDate(2027, 9, 20));
    io.Progs.Find(io.CurrentProgNo)->Kurum_Kodu.Set("974512");
    io.GlobalData.SessionOpen = 1;
    io.SaveAll();
    io.SaveGlobal();
  }
  TIOObj io(drive.path());
  Engine engine(io);
  TMainForm w(io, MakeShellHooks(), On(MakeDate(2027, 9, 20)));
  ConnectWorkspace(w, engine);
  bool teachersOpened = false;
  w.Actions["tileOgretmenler"] = [&] { teachersOpened = true; };
  w.show();
  w.Activate();
  QString told;
  ModalScript script({[&](QDialog* d) {
                        told = Told(d);
                        qobject_cast<TWarningForm*>(d)->CancelButton()->click();
                      },
                      [&](QDialog* d) { qobject_cast<TWarningForm*>(d)->OkButton()->click(); }});
  QTest::mouseClick(w.TileNamed("tilePuantaj"), Qt::LeftButton);
  QCOMPARE(told, QString(kNeedTeachersQuestion));
  QVERIFY(!teachersOpened);
  QTest::mouseClick(w.TileNamed("tilePuantaj"), Qt::LeftButton);
  QVERIFY(teachersOpened);
  w.close();
}

QTEST_MAIN(MonthJourneyTest)
#include "MonthJourneyTest.moc"
