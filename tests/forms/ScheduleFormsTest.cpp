// Lesson programs by mouse and keyboard: a generated companion program from
// "Ders Programları" to "UYGULANAN PROGRAMLAR", edited, loaded into a week from the
// workspace; the teacher transfer; the editor's week grid on screen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <QSet>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "../../tools/CompanionGen.h"
#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "schedule/EditorCells.h"
#include "schedule/FetImport.h"
#include "schedule/ProgramLoad.h"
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
  void editorTellsOwnLessonsFromBusyHours();
  void teacherTransferListsEveryProgram();
  void linkDialogDoubleClickStaysAndEmptyFieldClears();
  void fetSchoolTakesItsTimetableInAppliedPrograms();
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
      [&s](QDialog* d) {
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
        // The same name again: asked first, and "İptal" keeps the stored program.
        const std::string stored = ReadWholeFile(s.io.TermFolder / "GÜZ.rar");
        TypeText(a->edName, "GÜZ");
        QTest::keyClick(a->edName, Qt::Key_Return);
        QCOMPARE(a->edName->text(), QString("GÜZ"));
        QCOMPARE(ReadWholeFile(s.io.TermFolder / "GÜZ.rar"), stored);
        a->accept();
      },
      [](QDialog* d) {
        auto* w = qobject_cast<TWarningForm*>(d);
        QVERIFY(w);
        QVERIFY2(w->TextArea()->toPlainText().contains("\"GÜZ.rar\" adlı uygulanan program zaten var"),
                 qPrintable(w->TextArea()->toPlainText()));
        w->CancelButton()->click();
      },
  });
  programs.exec();
  QCOMPARE(script.Handled(), size_t(3));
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
  // A name typed in lower case is not matched by the key: the load says so after "Tamam".
  std::string lower = s.T(2).Name.Get();
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  s.T(2).Name.Set(lower);
  QString told;
  ModalScript loadScript({[](QDialog* d) {
                            auto* f = qobject_cast<TProgramAlForm*>(d);
                            QVERIFY(f);
                            QCOMPARE(f->Archives->count(), 1);
                            QVERIFY(f->btnOk->isEnabled());
                            QVERIFY(f->btnOk->isDefault());
                            Shot(f, "load.png");
                            QTest::keyClick(f->Archives, Qt::Key_Return);
                          },
                          [&told](QDialog* d) {
                            auto* w = qobject_cast<TWarningForm*>(d);
                            QVERIFY(w);
                            told = w->TextArea()->toPlainText();
                            Shot(w, "load_report.png");
                            w->OkButton()->click();
                          }});
  QTest::mouseClick(ws.btnProgramAll, Qt::LeftButton);
  QCOMPARE(loadScript.Handled(), size_t(2));
  QVERIFY2(told.contains(Q(lower)) && told.contains("7 öğretmene alındı"), qPrintable(told));
  QCOMPARE(WeekLessons(s.T(2), mon), 0);
  int total = 0;
  for (const auto& t : s.io.Teachers) total += WeekLessons(*t, mon);
  QVERIFY(total > 20);
  // Every grid shows at once what the window shows when opened again: the lines
  // and columns of the teacher grid come from the calculated hours.
  TPuantageForm again(s.e);
  QVERIFY(again.Prepare());
  again.SelectCell(ws.Ws().Row, ws.Ws().Col);
  QCOMPARE(ws.Ws().summary, again.Ws().summary);
  QCOMPARE(ws.Ws().defLists, again.Ws().defLists);
  for (CellGrid* g : {ws.TeacherFixed, ws.TeacherDays, ws.WeekGrid}) {
    CellGrid* h = g == ws.TeacherFixed ? again.TeacherFixed : g == ws.TeacherDays ? again.TeacherDays : again.WeekGrid;
    QCOMPARE(g->Model()->rowCount(), h->Model()->rowCount());
    QCOMPARE(g->Model()->columnCount(), h->Model()->columnCount());
    for (int r = 0; r < g->Model()->rowCount(); ++r) {
      QCOMPARE(g->rowHeight(r), h->rowHeight(r));
      for (int c = 0; c < g->Model()->columnCount(); ++c) {
        std::string a, b;
        for (const auto& l : g->Model()->Cell(r, c).lines) a += l.text + "|";
        for (const auto& l : h->Model()->Cell(r, c).lines) b += l.text + "|";
        QCOMPARE(a, b);
      }
    }
  }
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

// Own lessons are drawn in their definition's colours (black for "Girdiği Ders Saati"),
// hours where the chosen class is taken elsewhere are lined, never a plain colour:
// on screen the two differ in their pixels, and no text vanishes in its background.
void ScheduleFormsTest::editorTellsOwnLessonsFromBusyHours() {
  School s(40);
  const fs::path folder = Generate(s, 20);
  QVERIFY(PackCompanionProgram(s.io, 1));
  TProgramEditForm editor(s.io);
  editor.resize(1366, 740);
  editor.Prepare(folder / "planokart.zip");
  TPrmObj& prm = editor.Prm();
  const PrgTeacher& t = prm.Teachers.Items[0];
  const int common = CommonsOfTeacher(prm, t.PrgTeacherNo).at(std::max(0, editor.Commons->currentRow()));
  int ownD = 0, ownP = 0, busyD = 0, busyP = 0;
  for (int d = 1; d <= 5; ++d)
    for (int p = 1; p <= kPrgPeriods; ++p) {
      if (t.Slots[d - 1][p - 1] > 0 && !ownD) ownD = d, ownP = p;
      if (t.Slots[d - 1][p - 1] == 0 && prm.MainClassBusy(d, p, common) && !busyD) busyD = d, busyP = p;
    }
  QVERIFY(ownD && busyD);
  const PayDefEntry& def = s.io.Options.PayDef(prm.LessonOf(t.Slots[ownD - 1][ownP - 1])->PayLink);
  const GridCell own = editor.WeekGrid->Model()->Cell(ownD, ownP);
  const GridCell busy = editor.WeekGrid->Model()->Cell(busyD, busyP);
  QCOMPARE(own.back, def.BackColor);
  QCOMPARE(own.hatch, -1);
  QVERIFY(busy.hatch >= 0);
  QVERIFY(busy.lines.empty());

  // Every lesson under definition 9, whose stored text and background are both black.
  for (PrgLesson& l : prm.Lessons.Items) l.PayLink = 9;
  editor.WeekGrid->Model()->Repaint();
  const GridCell nine = editor.WeekGrid->Model()->Cell(ownD, ownP);
  QCOMPARE(nine.back, s.io.Options.PayDef(9).BackColor);
  for (const GridLine& l : nine.lines) QVERIFY(l.color != nine.back);

  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  const QImage shot = editor.WeekGrid->viewport()->grab().toImage();
  auto colours = [&](int d, int p) {
    const QRect r = editor.WeekGrid->visualRect(editor.WeekGrid->Model()->index(d - 1, p)).adjusted(3, 3, -3, -3);
    QSet<QRgb> set;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) set.insert(shot.pixel(x, y));
    return set;
  };
  // The busy hour shows the free colour between its lines; an own lesson's background has none of it.
  const QRgb green = qRgb(0xC0, 0xDC, 0xC0);
  QVERIFY(colours(busyD, busyP).contains(green));
  QVERIFY(colours(busyD, busyP).contains(qRgb(0, 0, 0)));
  QVERIFY(!colours(ownD, ownP).contains(green));
  Shot(&editor, "editor_busy.png");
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
        // No number is drawn in its own background's colour (definition 9 stores 0 for both).
        for (int r = 0; r < f->Defs->rowCount(); ++r) {
          const QColor back = f->Defs->item(r, 0)->background().color();
          const QColor text = f->Defs->item(r, 0)->foreground().color();
          const int far = std::max({std::abs(back.red() - text.red()), std::abs(back.green() - text.green()),
                                    std::abs(back.blue() - text.blue())});
          QVERIFY2(far > 24, qPrintable(QString("row %1").arg(r + 1)));
        }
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


// A school without the companion program: "Program Al'a Ekle" still opens "UYGULANAN
// PROGRAMLAR", where "FET'ten Al" stores a FET timetable under the typed name.
void ScheduleFormsTest::fetSchoolTakesItsTimetableInAppliedPrograms() {
  School s(2);
  s.io.SaveAll();
  const fs::path fet = s.io.DataRoot / "fet";
  fs::create_directories(fet);
  WriteFileAtomic(fet / "okul_data_and_timetable.fet",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fet version=\"6.8.5\">"
                  "<Days_List><Day><Name>Pazartesi</Name></Day><Day><Name>Salı</Name></Day></Days_List>"
                  "<Hours_List><Hour><Name>1</Name></Hour><Hour><Name>2</Name></Hour></Hours_List>"
                  "<Teachers_List><Teacher><Name>" + s.T(1).Name.Get() + " </Name></Teacher>"
                  "<Teacher><Name>Yeni Öğretmen</Name></Teacher></Teachers_List>"
                  "<Students_List><Year><Name>5-A</Name></Year></Students_List><Activities_List><Activity>"
                  "<Teacher>" + s.T(1).Name.Get() + " </Teacher><Subject>MATEMATİK</Subject><Students>5-A</Students>"
                  "<Duration>2</Duration><Id>1</Id><Activity_Group_Id>0</Activity_Group_Id><Active>true</Active>"
                  "</Activity><Activity><Teacher>Yeni Öğretmen</Teacher><Subject>MATEMATİK</Subject>"
                  "<Students>5-A</Students><Duration>1</Duration><Id>2</Id><Active>true</Active></Activity>"
                  "</Activities_List><Rooms_List/></fet>");
  WriteFileAtomic(fet / "okul_activities.xml",
                  "<Activities_Timetable><Activity><Id>1</Id><Day>Salı</Day><Hour>1</Hour><Room/></Activity>"
                  "<Activity><Id>2</Id><Day>Pazartesi</Day><Hour>1</Hour><Room/></Activity>"
                  "</Activities_Timetable>");
  TProgramsForm programs(s.io);
  QString told;
  ModalScript script({
      [](QDialog* d) {
        auto* p = qobject_cast<TProgramsForm*>(d);
        QVERIFY(p);
        QCOMPARE(p->Programs->rowCount(), 0);
        QVERIFY(p->btnAdd->isEnabled());
        QTest::mouseClick(p->btnAdd, Qt::LeftButton);
        p->reject();
      },
      [&](QDialog* d) {
        auto* a = qobject_cast<TAppliedForm*>(d);
        QVERIFY(a);
        QVERIFY(!a->btnSave->isEnabled());  // no companion program in hand
        QVERIFY(a->btnFet->isVisible());
        TypeText(a->edName, "FET");
        a->ImportFet(fet);  // "FET'ten Al" after the folder dialog
        QCOMPARE(a->Files->count(), 1);
        QCOMPARE(a->Files->item(0)->text(), QString("FET.rar"));
        Shot(a, "applied-fet.png");
        a->accept();
      },
      [&](QDialog* d) {
        told = WarningForm().TextArea()->toPlainText();
        Shot(d, "applied-fet-told.png");
        d->accept();
      },
  });
  programs.exec();
  QCOMPARE(script.Handled(), size_t(3));
  QVERIFY2(told.contains("FET.rar kaydedildi: 2 öğretmen, 1 ders, 3 ders saati."), qPrintable(told));
  // The teacher FET has and the term has not is named.
  QVERIFY2(told.contains("Öğretmenler listesinde olmayan FET öğretmenleri (dersleri kimseye yazılmaz): Yeni Öğretmen."),
           qPrintable(told));

  TIOObj io(s.Dir());
  io.OpenTerm();
  Engine e(io);
  LoadProgramArchive(e, io.TermFolder / "FET.rar", s.Day(10, 7), 0);
  QCOMPARE(WeekLessons(*io.Teachers.Find(1), s.Day(10, 7)), 2);
  QCOMPARE(int(io.Teachers.Find(1)->Hour(s.Day(10, 8), 2).Counts[0]), 1);
}

QTEST_MAIN(ScheduleFormsTest)
#include "ScheduleFormsTest.moc"
