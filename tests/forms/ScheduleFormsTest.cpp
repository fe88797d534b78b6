// Lesson programs by mouse and keyboard: a generated companion program from
// "Ders Programları" to "UYGULANAN PROGRAMLAR", edited, loaded into a week from the
// workspace; the teacher transfer; the editor's week grid on screen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "../../tools/CompanionGen.h"
#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "schedule/EditorCells.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ReceiveProgram.h"
#include "widgets/ProgressPanel.h"
#include "schedule/forms/ConnectSchedule.h"
#include "schedule/forms/LoadForms.h"
#include "schedule/forms/ProgramForms.h"
#include "widgets/CellGrid.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
using namespace formtest;

namespace {

using School = test::OctoberSchool;

fs::path Generate(School& s, int classes) {
  gen::CompanionPlan plan;
  plan.teachers = s.io.Teachers.Count();
  plan.classes = classes;
  for (const auto& t : s.io.Teachers) plan.names.push_back(t->Name.Get());
  s.io.SaveAll();
  return gen::GenerateCompanion(s.io.CompanionRoot, plan);
}

int WeekLessons(const TeacherType& t, int monday) {
  int n = 0;
  for (int d = monday; d < monday + 7; ++d)
    for (int h = 1; h <= kDayHours; ++h) n += t.Hour(d, h).Counts[0];
  return n;
}

// Under a display, DERSOVA_SHOT_DIR gets a picture of each form as the test sees it.
void Shot(QWidget* w, const char* name) {
  if (qEnvironmentVariableIsSet("DERSOVA_SHOT_DIR")) w->grab().save(qEnvironmentVariable("DERSOVA_SHOT_DIR") + "/" + name);
}

void SelectItem(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  list->setCurrentItem(items.first());
}

}  // namespace

class ScheduleFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void fromProgramsToTheWorkspace();
  void editorPlacesAndRemovesAndPacks();
  void teacherTransferListsEveryProgram();
  void linkDialogDoubleClickStaysAndEmptyFieldClears();
  void netReceiveRunsOffTheWindowThreadAndCancels();
};

// "Netten Al" from a server that takes the connection and never answers: the window keeps
// answering with its bar and "İptal", and "İptal" ends the transfer leaving nothing behind.
void ScheduleFormsTest::netReceiveRunsOffTheWindowThreadAndCancels() {
  School s(4);
  Generate(s, 3);
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  QCOMPARE(::listen(sock, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len);
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((s.Dir() / "config").string()));
  qputenv("DERSOVA_FTP_URL", QByteArray::fromStdString("ftp://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/"));

  TProgramsForm programs(s.io);
  bool sawProgress = false;
  QString told;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!programs.pnlProgress->isVisible() || sawProgress) return;
    sawProgress = !programs.btnClose->isEnabled() && programs.pnlProgress->Cancel->isEnabled();
    Shot(&programs, "programs-receiving.png");
    programs.pnlProgress->Cancel->click();
  });
  watch.start(20);
  ModalScript script({
      [](QDialog* d) {
        auto* p = qobject_cast<TProgramsForm*>(d);
        QVERIFY(p);
        TypeText(p->edName, "GUZ");
        QVERIFY(p->btnNet->isEnabled());
        p->btnNet->click();  // returns when the transfer ended
        QVERIFY(!p->pnlProgress->isVisible());
        QVERIFY(p->btnClose->isEnabled());
        p->reject();
      },
      [&](QDialog* d) { told = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText(); },
  });
  programs.exec();
  ::close(sock);
  qunsetenv("DERSOVA_FTP_URL");
  qunsetenv("XDG_CONFIG_HOME");
  QVERIFY(sawProgress);
  QCOMPARE(told, QString(kReceiveCancelledText));
  QVERIFY(!fs::exists(s.io.CompanionRoot / "GUZ.zip"));
}

void ScheduleFormsTest::fromProgramsToTheWorkspace() {
  School s(8);
  Generate(s, 6);
  TProgramsForm programs(s.io);
  ModalScript script({
      [](QDialog* d) {
        auto* p = qobject_cast<TProgramsForm*>(d);
        QVERIFY(p);
        QCOMPARE(p->Programs->rowCount(), 1);
        QVERIFY(!p->btnAdd->isEnabled());
        QVERIFY(!p->btnNet->isEnabled());
        SelectItem(p->Files, "planokart.zip");  // packed on opening
        QVERIFY(p->btnAdd->isEnabled());
        Shot(p, "programs.png");
        QTest::mouseClick(p->btnAdd, Qt::LeftButton);  // "UYGULANAN PROGRAMLAR" answers below
        p->reject();
      },
      [](QDialog* d) {
        auto* a = qobject_cast<TAppliedForm*>(d);
        QVERIFY(a);
        QVERIFY(a->lbNote->text().isEmpty());  // the generated program has a guidance lesson
        QCOMPARE(QApplication::focusWidget(), a->edName);
        QTest::keyClick(a->edName, Qt::Key_Return);  // empty name: nothing
        QCOMPARE(a->Files->count(), 0);
        TypeText(a->edName, "GÜZ");
        QTest::keyClick(a->edName, Qt::Key_Return);
        QCOMPARE(a->Files->count(), 1);
        QCOMPARE(a->Files->item(0)->text(), QString("GÜZ.rar"));
        QVERIFY(a->edName->text().isEmpty());
        Shot(a, "applied.png");
        a->accept();
      },
  });
  programs.exec();
  QCOMPARE(script.Handled(), size_t(2));
  const fs::path archive = s.io.TermFolder / "GÜZ.rar";
  QVERIFY(fs::exists(archive));

  // The workspace's " Program Al (Tüm Öğretmenler)" on the week of 7 October.
  TPuantageForm ws(s.e);
  TProgramAlForm load(s.e, &ws);
  ConnectProgramLoad(&ws, &load, s.io);
  QVERIFY(ws.Prepare());
  const int mon = s.Day(10, 7);
  ws.SelectCell(1, kFixedColumns + (mon - ws.Ws().period.p_x1));
  QVERIFY(ws.btnProgramAll->isEnabled());
  QCOMPARE(WeekLessons(s.T(1), mon), 0);
  ModalScript loadScript({[](QDialog* d) {
    auto* f = qobject_cast<TProgramAlForm*>(d);
    QVERIFY(f);
    QCOMPARE(f->Archives->count(), 1);
    QVERIFY(f->btnOk->isEnabled());
    QVERIFY(f->btnOk->isDefault());
    Shot(f, "load.png");
    QTest::keyClick(f->Archives, Qt::Key_Return);
  }});
  QTest::mouseClick(ws.btnProgramAll, Qt::LeftButton);
  QCOMPARE(loadScript.Handled(), size_t(1));
  int total = 0;
  for (const auto& t : s.io.Teachers) total += WeekLessons(*t, mon);
  QVERIFY(total > 20);
  // Saved by the workspace after the form closed.
  TIOObj saved(s.Dir());
  saved.OpenTerm();
  QCOMPARE(WeekLessons(*saved.Teachers.Find(1), mon), WeekLessons(s.T(1), mon));
}

void ScheduleFormsTest::editorPlacesAndRemovesAndPacks() {
  School s(40);
  const fs::path folder = Generate(s, 20);
  QVERIFY(PackCompanionProgram(s.io, 1));
  const fs::path archive = folder / "planokart.zip";
  const std::string before = ReadWholeFile(archive);
  TProgramEditForm editor(s.io);
  editor.resize(1366, 740);
  editor.Prepare(archive);
  TPrmObj& prm = editor.Prm();
  QCOMPARE(editor.Teachers->rowCount(), 40);
  QCOMPARE(editor.lbUnplaced->text(), QString::number(prm.Unplaced()));
  QCOMPARE(editor.Teachers->item(0, 2)->text(), Q(prm.TeacherLoadText(prm.Teachers.Items[0])));
  QCOMPARE(editor.WeekGrid->Model()->Cell(0, 0).lines.at(0).text, std::string("Günler/Saatler"));
  QCOMPARE(editor.WeekGrid->Model()->Cell(1, 0).lines.at(0).text, std::string("Pazartesi"));

  // Find the first teacher's first lesson and take it out, then put it back.
  const PrgTeacher& t = prm.Teachers.Items[0];
  int d = 0, p = 0;
  for (int i = 1; i <= 5 && !d; ++i)
    for (int j = 1; j <= 8 && !d; ++j)
      if (t.Slots[i - 1][j - 1] > 0) d = i, p = j;
  QVERIFY(d);
  const int c = t.Slots[d - 1][p - 1];
  const GridCell cell = editor.WeekGrid->Model()->Cell(d, p);
  QCOMPARE(cell.lines.size(), size_t(2));
  QCOMPARE(cell.lines[1].text, prm.LessonOf(c)->LessonShort.Get());
  const int open = prm.Unplaced();
  editor.CellDoubleClicked(d, p);
  QCOMPARE(prm.Unplaced(), open + 1);
  QCOMPARE(editor.lbUnplaced->text(), QString::number(open + 1));
  // The removed lesson's common is chosen in the list, then the same cell places it again.
  const std::vector<int> commons = CommonsOfTeacher(prm, t.PrgTeacherNo);
  for (int r = 0; r < static_cast<int>(commons.size()); ++r)
    if (commons[r] == c) editor.Commons->setCurrentCell(r, 1);
  editor.CellDoubleClicked(d, p);
  QCOMPARE(prm.Unplaced(), open);

  if (qEnvironmentVariableIsSet("DERSOVA_SHOT")) {
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.grab().save(qEnvironmentVariable("DERSOVA_SHOT"));
  }
  // A rename reaches the archive when the editor closes.
  prm.Teachers.Items[1].PrgName.Set("YENİ AD");
  editor.Finish();
  QVERIFY(ReadWholeFile(archive) != before);
  TPrmObj again;
  OpenProgramForEdit(s.io, again, archive);
  QCOMPARE(again.Teachers.Items[1].PrgName.Get(), std::string("YENİ AD"));
}

void ScheduleFormsTest::teacherTransferListsEveryProgram() {
  School s(1);
  gen::CompanionPlan plan;
  plan.teachers = 3;
  plan.classes = 2;
  for (int n = 1; n <= 55; ++n) {  // more than the 49 a fixed list would hold
    plan.program = n;
    plan.programName = "PROGRAM " + std::to_string(n);
    if (n == 1 || n == 55) gen::GenerateCompanion(s.io.CompanionRoot, plan);
    else {
      TPrmObj prm;
      prm.CompanionRoot = s.io.CompanionRoot;
      prm.ReadPrograms();
      PrgProgram pr{};
      pr.ProgramNo = n;
      pr.ProgramName.Set(plan.programName);
      prm.Programs.Items.push_back(pr);
      prm.WritePrograms();
    }
  }
  TTeacherTransferForm f(s.e);
  ModalScript script({[](QDialog* d) {
    auto* f = qobject_cast<TTeacherTransferForm*>(d);
    QCOMPARE(f->List->rowCount(), 55);
    f->List->setCurrentCell(54, 1);
    QCOMPARE(f->List->item(54, 1)->text(), QString("PROGRAM 55"));
    QTest::mouseClick(f->btnOk, Qt::LeftButton);
  }});
  f.exec();
  QCOMPARE(s.io.Teachers.Count(), 4);  // three companion teachers appended
}

void ScheduleFormsTest::linkDialogDoubleClickStaysAndEmptyFieldClears() {
  School s(4);
  const fs::path folder = Generate(s, 4);
  QVERIFY(PackCompanionProgram(s.io, 1));
  TPrmObj prm;
  OpenProgramForEdit(s.io, prm, folder / "planokart.zip");
  prm.Recompute();
  PrgLesson& turkish = *prm.Lessons.Find(1);
  QCOMPARE(int(turkish.PayLink), 1);
  auto slotLinkOfTurkish = [&] {
    for (const PrgTeacher& t : prm.Teachers.Items)
      for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 18; ++p)
          if (t.Slots[d][p] > 0 && prm.Commons.Find(t.Slots[d][p])->CommonLesson == 1) return int(t.SlotPayLink[d][p]);
    return -1;
  };
  const int tenth = LinkableDefs(s.io.Options)[9];
  TLessonsForm lessons(s.io);
  ModalScript script({
      [&](QDialog* d) {  // the lesson list: the first lesson's link dialog, twice
        auto* l = qobject_cast<TLessonsForm*>(d);
        QCOMPARE(l->List->item(0, 3)->text(), QString("Girdiği Ders Saati"));
        l->List->setCurrentCell(0, 1);
        QTest::mouseClick(l->findChild<QPushButton*>("btnLink"), Qt::LeftButton);
        // Left with "İptal": the double-clicked link stays, the slots keep the old one.
        QCOMPARE(int(turkish.PayLink), tenth);
        QCOMPARE(l->List->item(0, 3)->text(), Q(s.io.Options.PayDef(tenth).LongName.Get()));
        QCOMPARE(slotLinkOfTurkish(), 1);
        QTest::mouseClick(l->findChild<QPushButton*>("btnLink"), Qt::LeftButton);
        QCOMPARE(l->List->item(0, 3)->text(), QString());
        l->accept();
      },
      [](QDialog* d) {
        auto* f = qobject_cast<TLinkForm*>(d);
        QVERIFY(f->btnOk->isDefault());
        emit f->Defs->cellDoubleClicked(9, 1);
        f->reject();
      },
      [](QDialog* d) {  // "Tamam" with the field emptied takes the link away
        auto* f = qobject_cast<TLinkForm*>(d);
        f->edLink->clear();
        QTest::mouseClick(f->btnOk, Qt::LeftButton);
      },
  });
  lessons.Run(prm);
  QCOMPARE(script.Handled(), size_t(3));
  QCOMPARE(int(turkish.PayLink), 0);
  QCOMPARE(slotLinkOfTurkish(), 0);  // recomputed after "Tamam"
}

QTEST_MAIN(ScheduleFormsTest)
#include "ScheduleFormsTest.moc"
