// The pay definition list and its dialogs, the teacher pay settings, the three
// calculation settings dialogs, the month choice and the timesheet view: what they
// store, what they refuse, and how the workspace runs them.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstring>
#include <filesystem>
#include <memory>

#include "FormTestUtil.h"
#include "engine/Settings.h"
#include "engine/Timesheet.h"
#include "engine/forms/GlbOptionForms.h"
#include "engine/forms/HesapForms.h"
#include "engine/forms/PlDefForms.h"
#include "refdata/forms/ConnectRefdata.h"
#include "refdata/forms/PayCodeForms.h"
#include "refdata/forms/TeacherForms.h"
#include "workspace/forms/ConnectWorkspace.h"
#include "shell/forms/MainForm.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "widgets/CellGrid.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/ConnectPayForms.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
using namespace formtest;

namespace {

// A 2024 term with September and October (current) as pay months.
struct School {
  TempDrive drive;
  TIOObj io{drive.path()};
  Engine e{io};
  School() {
    io.OpenTerm(MakeDate(2024, 10, 1));
    AddMonth("EYLÜL", MakeDate(2024, 9, 2), MakeDate(2024, 9, 30), 0);
    AddMonth("EKİM", MakeDate(2024, 10, 1), MakeDate(2024, 10, 31), 1);
    DetermineCurrentMonth(io);
  }
  void AddMonth(const char* name, int d1, int d2, int current) {
    MonthType m;
    NewRecord(io.Months, m);
    m.Name.Set(name);
    m.Current = current;
    for (int f = 0; f < kPayDefs; ++f) m.pl_d1[f] = d1, m.pl_d2[f] = d2;
    io.Months.AddRecord(m);
  }
  int Add(const std::string& name, int status = 1, int perDay = 0) {
    auto t = std::make_unique<TeacherType>();
    NewRecord(io.Teachers, *t);
    t->Name.Set(name);
    t->personel = static_cast<Byte>(status);
    const int no = io.Teachers.AddOwned(std::move(t)).No;
    for (int d = Day(10, 1); d <= Day(10, 31); ++d)
      if (DayWeekday(d) <= 5)
        for (int h = 1; h <= perDay; ++h) SetHour(e, no, d, h, 1, 1);
    return no;
  }
  TeacherType& T(int no) { return *io.Teachers.Find(no); }
  int Day(int m, int d) const { return DateToTermDay(io.TermBaseDate, MakeDate(m >= 9 ? 2024 : 2025, m, d)); }
  // The option record as the files hold it now.
  OptionRecord Saved() {
    TIOObj other(drive.path());
    other.OpenTerm(MakeDate(2024, 10, 1));
    return other.Options;
  }
};

void Shot(QWidget* w, const char* name) {
  if (const QByteArray dir = qgetenv("DERSOVA_SHOT_DIR"); !dir.isEmpty())
    w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Answers the "UYARI" that a refused entry shows, keeping its text.
ModalScript::Step Warned(QString* text) {
  return [text](QDialog* d) {
    auto* w = qobject_cast<TWarningForm*>(d);
    QVERIFY(w);
    *text = w->TextArea()->toPlainText();
    w->OkButton()->click();
  };
}

void DoubleClickCell(QTableView* g, int row, int col) {
  const QRect r = g->visualRect(g->model()->index(row, col));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class PayFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void definitionListSwitchesTotalsAndSave();
  void definitionPropertiesRefuseBadMatrah();
  void teacherSettingsFromWorkspace();
  void teacherSettingsFromTeacherList();
  void receivers();
  void calculationSettings();
  void guidanceKeepsWholeMatrah_data();
  void guidanceKeepsWholeMatrah();
  void workspaceButtons();
  void teacherListAndCodeForms();
  void failedSaveKeepsTheDialog_data();
  void failedSaveKeepsTheDialog();
};

void PayFormsTest::definitionListSwitchesTotalsAndSave() {
  School s;
  {
    TPlDefListForm f(s.io);
    QString seenTitle;
    ModalScript script({[&](QDialog* d) {
      QCOMPARE(d, static_cast<QDialog*>(&f));
      QVERIFY(QTest::qWaitForWindowExposed(d));
      Shot(d, "puantaj_gorunumu");
      const Byte before = s.io.Options.PayDef(4).InTeacherList;
      DoubleClickCell(f.Grid, 3, 6);  // "Satır" of definition 4
      QCOMPARE(int(s.io.Options.PayDef(4).InTeacherList), before ? 0 : 1);
      DoubleClickCell(f.Grid, 3, 2);  // a name column changes nothing
      QCOMPARE(int(s.io.Options.PayDef(4).InTeacherList), before ? 0 : 1);
      QVERIFY(!f.btnTotal->isEnabled());
      f.SelectDef(10);
      QVERIFY(f.btnTotal->isEnabled());
      // "VARSAYILAN" brings back the members a total was shipped with.
      RemoveMember(s.io.Options, 10, 5);
      AddMember(s.io.Options, 10, 23);
      f.ResetSelected();
      QCOMPARE(TotalMembers(s.io.Options, 10), (std::vector<int>{4, 5, 6, 7, 8, 9, 19, 20}));
      f.btnClose->click();
    }});
    f.Open();
    QCOMPARE(script.Handled(), size_t(1));
    const OptionRecord saved = s.Saved();
    QCOMPARE(saved.PayDef(4).InTeacherList, s.io.Options.PayDef(4).InTeacherList);
  }

  // "TOPLAM FORMULÜ": a double-click adds on the left, removes on the right.
  TSumForm sum;
  ModalScript script2({[&](QDialog* d) {
    QVERIFY(QTest::qWaitForWindowExposed(d));
    Shot(d, "toplam_formulu");
    const auto cands = TotalCandidates(s.io.Options);
    const int row23 = static_cast<int>(std::find(cands.begin(), cands.end(), 23) - cands.begin());
    DoubleClickCell(sum.Candidates, row23, 1);
    QCOMPARE(int(s.io.Options.PayDef(30).Member(23)), 1);
    const auto members = TotalMembers(s.io.Options, 30);
    const int row = static_cast<int>(std::find(members.begin(), members.end(), 23) - members.begin());
    DoubleClickCell(sum.Members, row, 1);
    QCOMPARE(int(s.io.Options.PayDef(30).Member(23)), 0);
  }});
  sum.Run(s.io, 30);
  QCOMPARE(script2.Handled(), size_t(1));
}

void PayFormsTest::definitionPropertiesRefuseBadMatrah() {
  School s;
  TPlDefEditForm f;
  const OptionRecord before = s.io.Options;
  {
    QString warning;
    ModalScript script({[&](QDialog*) {
                          QVERIFY(QTest::qWaitForWindowExposed(&f));
                          Shot(&f, "ucret_ozellikleri");
                          QVERIFY(f.cbKind->isEnabled());  // 22 may change its kind
                          QCOMPARE(f.Memo->toPlainText().split('\n').size(), 14);
                          f.cbKind->setCurrentIndex(2);  // "HESAP ALANI"
                          f.edName1->setText("Takviye Kursu");
                          f.edMatrah->setText("300");  // pasted past the key filter
                          f.btnOk->click();  // refused, the dialog stays
                          QVERIFY(f.isVisible());
                          QVERIFY(std::memcmp(&before, &s.io.Options, sizeof before) == 0);
                          f.edMatrah->setText("");
                          QTest::keyClicks(f.edMatrah, "1x2");  // the letter never arrives
                          QCOMPARE(f.edMatrah->text(), QString("12"));
                          f.cbSumDay->setCurrentIndex(5);
                          f.btnOk->click();
                        },
                        Warned(&warning)});
    QVERIFY(f.Run(s.io.Options, 22));
    QCOMPARE(script.Handled(), size_t(2));
    QVERIFY(warning.contains("Matrah"));
    const PayDefEntry& e = s.io.Options.PayDef(22);
    QCOMPARE(int(e.IsCalculated), 1);
    QCOMPARE(int(e.IsLesson), 0);
    QCOMPARE(int(e.Matrah), 12);
    QCOMPARE(int(e.SumDay), 5);
    QCOMPARE(QString::fromStdString(e.LongName.Get()), QString("Takviye Kursu"));
  }

  // Definitions 1..20 and 30 keep their kind; "İptal" stores nothing.
  ModalScript script2({[&](QDialog*) {
    QVERIFY(!f.cbKind->isEnabled());
    QCOMPARE(f.cbKind->currentText(), QString("TOPLAM ALANI"));
    f.edName1->setText("X");
    f.btnCancel->click();
  }});
  QVERIFY(!f.Run(s.io.Options, 10));
  QCOMPARE(script2.Handled(), size_t(1));
  QVERIFY(s.io.Options.PayDef(10).LongName.Get() != "X");
}

void PayFormsTest::teacherSettingsFromWorkspace() {
  School s;
  const int a = s.Add("AYŞE KAYA", 1), b = s.Add("BURAK ÖZ", 2), c = s.Add("CEM ŞEN", 1);
  THesapForm f;
  const int week = WeekOf(s.Day(10, 14));
  ModalScript script({[&](QDialog*) {
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.btnApplyWeek->isVisible() && f.btnApplyMonth->isVisible() && f.btnReceivers->isVisible());
    QCOMPARE(f.SelectedTeacher(), b);
    // Selecting fills the panel without storing; typing stores.
    QCOMPARE(f.edSalary->text(), QString("15"));
    f.edSalary->selectAll();
    QTest::keyClicks(f.edSalary, "18");
    QCOMPARE(int(s.T(b).Week(week).SalaryHours), 18);
    f.edMaxPaid->setFocus();
    QTest::keyClicks(f.edMaxPaid, "999");  // a week value is one byte: the third key is refused
    QCOMPARE(int(s.T(b).Week(week).MaxPaid), 99);
    // A status change alone does not mark a teacher for copying.
    f.SelectTeacher(c);
    QCOMPARE(f.edSalary->text(), QString("15"));
    f.rbStatus[3]->click();
    QCOMPARE(int(s.T(c).personel), 4);
    s.T(c).Week(week).SalaryHours = 20;
    // The search box finds a teacher by the start of the name.
    f.Grid->setFocus();
    TypeText(f.Grid, "a");
    QVERIFY(f.edSearch->isVisible());
    QCOMPARE(f.edSearch->text(), QString("A"));
    QCOMPARE(f.SelectedTeacher(), a);
    QTest::keyClick(f.edSearch, Qt::Key_Return);
    QVERIFY(!f.edSearch->isVisible());
    f.btnClubAll->click();
    QCOMPARE(int(s.T(a).Week(week).SocialClub), 1);
    QCOMPARE(int(s.T(b).Week(week).SocialClub), 0);  // status 2 gets none
    QVERIFY(f.cbClub->isChecked());
    Shot(&f, "hesap_ayarlari");
    f.btnApplyWeek->click();
    QCOMPARE(int(s.T(b).Week(week + 1).SalaryHours), 18);
    QCOMPARE(int(s.T(b).Week(week - 1).SalaryHours), 15);
    QCOMPARE(int(s.T(c).Week(week + 1).SalaryHours), 15);
    f.btnApplyMonth->click();  // the month began in the week of 1 October
    QCOMPARE(int(s.T(b).Week(WeekOf(s.Day(10, 1))).SalaryHours), 18);
    f.btnClubNone->click();
    QCOMPARE(int(s.T(a).Week(week).SocialClub), 0);
    f.btnClose->click();
  }});
  f.Run(s.io, b, week, s.Day(9, 30), 2);
  QCOMPARE(script.Handled(), size_t(1));
  QCOMPARE(int(s.io.Teachers.Find(b)->Week(week).SalaryHours), 18);
  TIOObj other(s.drive.path());
  other.OpenTerm(MakeDate(2024, 10, 1));
  QCOMPARE(int(other.Teachers.Find(b)->Week(week).SalaryHours), 18);  // closing saved
}

void PayFormsTest::teacherSettingsFromTeacherList() {
  School s;
  const int a = s.Add("AYŞE KAYA"), b = s.Add("BURAK ÖZ");
  ModalScript script({[&](QDialog* d) {
    auto* f = qobject_cast<THesapForm*>(d);
    QVERIFY(f);
    QVERIFY(!f->btnApplyWeek->isVisible() && !f->btnApplyMonth->isVisible() && !f->btnReceivers->isVisible());
    QCOMPARE(f->SelectedTeacher(), b);
    f->cbClub->click();
    f->edPlanning->selectAll();
    QTest::keyClicks(f->edPlanning, "8");
    f->btnClose->click();
  }});
  RunTeacherPaySettings(nullptr, s.e, b, 1, 1);
  // Closing in this mode copies week 1 of the changed teachers to every later week.
  for (int w : {2, 30, 60}) {
    QCOMPARE(int(s.T(b).Week(w).SocialClub), 1);
    QCOMPARE(int(s.T(b).Week(w).PlanningDivisor), 8);
    QCOMPARE(int(s.T(a).Week(w).SocialClub), 0);
  }
}

void PayFormsTest::receivers() {
  School s;
  const int t = s.Add("AYŞE KAYA");
  DefinitionInput in{DefKind::Calculated, "Takviye Kursu", "Kurs", "Kurs", "116", "1", 0};
  QVERIFY(!SetDefinition(s.io.Options, 22, in));
  THesapAlanForm f;
  ModalScript script({[&](QDialog*) {
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.Options->model()->rowCount(), 1);
    f.Defs->SetCurrentGridRow(2);  // "Rehberlik Ücreti"
    DoubleClickCell(f.Options, 0, 1);
    QCOMPARE(int(s.T(t).rpl), 22);
    QCOMPARE(f.Defs->model()->index(1, 2).data().toString(), QString("Takviye Kursu"));
    Shot(&f, "hesap_alanlari");
    DoubleClickCell(f.Defs, 1, 0);
    QCOMPARE(int(s.T(t).rpl), 5);
  }});
  f.Run(s.io, t);
}

void PayFormsTest::calculationSettings() {
  School s;
  TGenelAyarlarForm f;
  QString warning;
  auto guidance = [&](QDialog* d) {
    auto* g = qobject_cast<TRehberlikForm*>(d);
    QVERIFY(g);
    QVERIFY(QTest::qWaitForWindowExposed(g));
    QVERIFY(!g->cbDay2->isVisible() && !g->lbDay2->isVisible());
    g->rbOnePlusOne->click();
    QVERIFY(g->cbDay2->isVisible() && g->lbDay2->isVisible());
    g->cbDay1->setCurrentIndex(1);
    g->cbDay2->setCurrentIndex(3);
    g->cbPlanningOnFriday->setChecked(true);
    g->edPlanningWeight->setText("2");
    g->edMin->setText("x");  // pasted past the key filter
    const OptionRecord before = s.io.Options;
    g->btnOk->click();
    QVERIFY(g->isVisible());
    QVERIFY(std::memcmp(&before, &s.io.Options, sizeof before) == 0);
    QCOMPARE(g->edMin->maxLength(), 1);
    g->edMin->setText("5");
    Shot(g, "rehberlik_ayarlari");
    g->btnOk->click();
  };
  auto club = [&](QDialog* d) {
    auto* k = qobject_cast<TSosyalKulupForm*>(d);
    QVERIFY(k);
    QVERIFY(QTest::qWaitForWindowExposed(k));
    k->rbOnePlusOne->click();
    k->cbDay2->setCurrentIndex(4);
    k->cbNotOnEmptyDay->setChecked(true);
    k->edMin->setText("3");
    Shot(k, "sosyal_kulup_ayarlari");
    k->btnOk->click();
  };
  ModalScript script({[&](QDialog*) {
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Shot(&f, "genel_ayarlar");
    QVERIFY(f.rbEvenly->isChecked());
    f.rbLastDays->click();
    f.btnGuidance->click();
    QVERIFY(f.cbPlanningOnFriday->isChecked());  // stored by the guidance dialog
    f.btnClub->click();
    f.btnOk->click();
  },
                      guidance, Warned(&warning), club});
  QVERIFY(f.Run(s.io.Options));
  QCOMPARE(script.Handled(), size_t(4));
  QVERIFY(warning.contains("En az ders"));
  CalcSettings c(s.io.Options);
  QCOMPARE(c.Distribution(), int(kGatherOnLastDays));
  QVERIFY(c.PlanningOnFriday());
  QCOMPARE(c.GuidanceShape(), int(kShapeOnePlusOne));
  QCOMPARE(c.GuidanceDay1(), 1);
  QCOMPARE(c.GuidanceDay2(), 3);
  QCOMPARE(c.GuidancePlanningWeight(), 2);
  QCOMPARE(c.GuidanceMinLessons(), 5);
  QCOMPARE(c.ClubShape(), int(kShapeOnePlusOne));
  QCOMPARE(c.ClubDay2(), 4);
  QVERIFY(c.ClubNotOnEmptyDay());
  QCOMPARE(c.ClubMinLessons(), 3);
}

// "Hazırlık Matrahı" is definition 2's Matrah, which "ÜCRET ÖZELLİKLERİ" sets up to 255:
// opening and confirming the guidance dialog must show and keep it whole.
void PayFormsTest::guidanceKeepsWholeMatrah_data() {
  QTest::addColumn<int>("matrah");
  QTest::newRow("0") << 0;
  QTest::newRow("12") << 12;
  QTest::newRow("255") << 255;
}

void PayFormsTest::guidanceKeepsWholeMatrah() {
  QFETCH(int, matrah);
  School s;
  s.io.Options.PayDef(2).Matrah = static_cast<Byte>(matrah);
  TRehberlikForm g;
  QString shown;
  ModalScript script({[&](QDialog*) {
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    shown = g.edPlanningWeight->text();
    g.btnOk->click();
  }});
  QVERIFY(g.Run(s.io.Options));
  QCOMPARE(shown, QString::number(matrah));
  QCOMPARE(CalcSettings(s.io.Options).GuidancePlanningWeight(), matrah);
  // Typing stays limited to what a byte can hold.
  QCOMPARE(g.edPlanningWeight->maxLength(), 3);
}

// The workspace's buttons run the dialogs with their saves and recalculations.
void PayFormsTest::workspaceButtons() {
  School s;
  const int a = s.Add("AYŞE KAYA", 1, 4);
  const int b = s.Add("BURAK ÖZ", 2, 4);
  const int c = s.Add("CEM ŞEN", 1, 2);
  for (int w = 1; w <= kTermWeeks; ++w) s.T(c).Week(w).PlanningDivisor = 0;  // salary hours only: never listed
  TMainForm main(s.io, ShellHooks{});
  TPuantageForm ws(s.e, &main);
  ConnectPayForms(main, ws, s.e);
  QVERIFY(ws.Prepare());
  ws.Ws().RecalculateAll();
  ws.Ws().RebuildLists();
  ws.Refresh();
  ws.SelectCell(1, kFixedColumns + (s.Day(10, 14) - ws.Ws().period.p_x1));

  // "Öğretmen Ayarları" for the selected teacher and week; the workspace recalculates after it.
  {
    const int week = WeekOf(s.Day(10, 14));
    ModalScript script({[&](QDialog* d) {
      auto* f = qobject_cast<THesapForm*>(d);
      QVERIFY(f);
      QCOMPARE(f->SelectedTeacher(), a);
      f->edSalary->selectAll();
      QTest::keyClicks(f->edSalary, "10");
      f->btnClose->click();
    }});
    const long long paidBefore = s.e.Val.RangeValue(0, 0, a, s.Day(10, 14), s.Day(10, 20), 4);
    ws.findChild<QPushButton*>("btnTeacherSettings")->click();
    QCOMPARE(int(s.T(a).Week(week).SalaryHours), 10);
    QCOMPARE(s.e.Val.RangeValue(0, 0, a, s.Day(10, 14), s.Day(10, 20), 4), paidBefore + 5);

  }

  // " Puantaj Yazdır": the view applies the periods while open and lists status 1 only.
  {
    ModalScript script2({[&](QDialog* d) {
      auto* v = qobject_cast<TPuanViewForm*>(d);
      QVERIFY(v);
      QVERIFY(!s.e.IgnorePeriods);
      QCOMPARE(v->View().rows, (std::vector<int>{a}));
      v->cbStatus[1]->click();
      QCOMPARE(v->View().rows, (std::vector<int>{a, b}));
      QCOMPARE(v->Days->model()->columnCount(), 31 + static_cast<int>(v->View().summary.size()));
      QVERIFY(QTest::qWaitForWindowExposed(v));
      v->SelectColumn(kFixedColumns + 13);
      Shot(v, "puantaj_goruntusu");
      v->btnClose->click();
    }});
    ws.findChild<QPushButton*>("btnPrint")->click();
    QCOMPARE(script2.Handled(), size_t(1));
    QVERIFY(s.e.IgnorePeriods);
  }

  // "Ay Seçimi": September becomes the current month and the workspace opens on it.
  {
    ModalScript script3({[&](QDialog* d) {
      auto* m = qobject_cast<TMonthDlgForm*>(d);
      QVERIFY(m);
      QVERIFY(QTest::qWaitForWindowExposed(m));
      Shot(m, "ay_secimi");
      QCOMPARE(m->Grid->CurrentGridRow(), 2);
      m->Grid->SetCurrentGridRow(1);
      m->btnOk->click();
    }});
    ws.findChild<QPushButton*>("btnMonth")->click();
    QCOMPARE(s.io.CurrentMonthNo, 1);
    QCOMPARE(s.io.Months.Find(2)->Current, 0);
    QCOMPARE(ws.Ws().period.p_x1, s.Day(9, 2));
  }

  // The main window's tile opens the definition list (the activation that follows asks its own questions).
  ModalScript script4({[&](QDialog* d) {
    QVERIFY(qobject_cast<TPlDefListForm*>(d));
    d->reject();
  }});
  main.Actions.at("tileUcretTanimlari")();
  QCOMPARE(script4.Seen().at(0), QString("PUANTAJ GÖRÜNÜMÜ"));
}

// The teacher list opens the settings from week 1; the pay forms open the KBS code forms.
void PayFormsTest::teacherListAndCodeForms() {
  School s;
  const int a = s.Add("AYŞE KAYA");
  TMainForm main(s.io, ShellHooks{});
  ConnectPayForms(main, *ConnectWorkspace(main, s.e), s.e);
  const RefdataForms refdata = ConnectRefdata(main);
  JoinPayFormsWithRefdata(refdata, s.e);
  QVERIFY(refdata.teachers->onSettings);
  {
    ModalScript script({[&](QDialog* d) {
      auto* f = qobject_cast<THesapForm*>(d);
      QVERIFY(f);
      QCOMPARE(f->Session().mode, 1);
      QCOMPARE(f->Session().week, 1);
      QCOMPARE(f->SelectedTeacher(), a);
      f->btnCodes->click();  // "Yüksek Lisans - Doktora"
      f->btnClose->click();
    },
                        [&](QDialog* d) { QCOMPARE(d, static_cast<QDialog*>(refdata.kbs)); }});
    refdata.teachers->onSettings(a);
    QCOMPARE(script.Handled(), size_t(2));
  }
  {
    TPlDefListForm list(s.io);
    ModalScript script({[&](QDialog*) { list.btnCodes->click(); },
                        [&](QDialog* d) { QCOMPARE(d, static_cast<QDialog*>(refdata.kbs->InfoForm())); }});
    list.Open();
    QCOMPARE(script.Handled(), size_t(2));
  }
}

// A save that fails when a dialog closes keeps the dialog, with its edits, until the
// user retries successfully or chooses to close without them; the failure is logged.
void PayFormsTest::failedSaveKeepsTheDialog_data() {
  QTest::addColumn<QString>("form");
  QTest::addColumn<bool>("keep");  // the user's answer: keep the dialog open
  QTest::newRow("PUANTAJ GÖRÜNÜMÜ") << "plDef" << true;
  QTest::newRow("PUANTAJ GÖRÜNÜMÜ, closed anyway") << "plDef" << false;
  QTest::newRow("HESAP AYARLARI") << "hesap" << true;
  QTest::newRow("timesheet workspace") << "puantage" << true;
}

void PayFormsTest::failedSaveKeepsTheDialog() {
  QFETCH(QString, form);
  QFETCH(bool, keep);
  School s;
  s.Add("AYŞE KAYA", 1, 4);
  s.io.SaveAll();
  TMainForm main(s.io, ShellHooks{});
  std::unique_ptr<QDialog> d;
  std::function<void()> open;
  if (form == "plDef") {
    auto* f = new TPlDefListForm(s.io);
    d.reset(f);
    open = [f] { f->Open(); };
  } else if (form == "hesap") {
    auto* f = new THesapForm;
    d.reset(f);
    open = [f, &s] { f->Run(s.io, 1, 1, 0, 2); };
  } else {
    auto* f = new TPuantageForm(s.e, &main);
    d.reset(f);
    open = [f] { f->Open(); };
  }
  // A folder where the teacher file belongs makes every save fail.
  const std::filesystem::path teacherFile = s.io.TermFolder / "teacher.fr2";
  std::filesystem::remove(teacherFile);
  std::filesystem::create_directory(teacherFile);
  const Byte edited = s.io.Options.PayDef(4).InTeacherList ? 0 : 1;
  QString warning;
  bool stayedOpen = false;
  ModalScript script({[&](QDialog* shown) {
                        QCOMPARE(shown, d.get());
                        s.io.Options.PayDef(4).InTeacherList = edited;  // an edit made in the dialog
                        shown->reject();
                        stayedOpen = shown->isVisible();
                        if (!stayedOpen) return;
                        std::filesystem::remove(teacherFile);  // the user fixes the disk and retries
                        shown->reject();
                      },
                      [&](QDialog* w) {
                        warning = qobject_cast<TWarningForm*>(w)->TextArea()->toPlainText();
                        auto* uyari = qobject_cast<TWarningForm*>(w);
                        QVERIFY(uyari->OkButton()->isDefault());
                        (keep ? uyari->OkButton() : uyari->CancelButton())->click();
                      }});
  open();
  QCOMPARE(script.Handled(), size_t(2));
  // One Turkish sentence naming the file and what to do, and the folder it is in (two
  // schools' windows side by side); the system's English text is for the log.
  QVERIFY2(warning.startsWith("\"teacher.fr2\" kaydedilemedi (bu adla bir klasör var); "), qPrintable(warning));
  QVERIFY(warning.contains("yeniden deneyiniz.\nKlasör: " + QString::fromStdString(s.io.TermFolder.string())));
  QVERIFY(!warning.contains("directory"));
  QCOMPARE(stayedOpen, keep);
  QVERIFY(!d->isVisible());
  if (keep) QCOMPARE(s.Saved().PayDef(4).InTeacherList, edited);
}

QTEST_MAIN(PayFormsTest)
#include "PayFormsTest.moc"
