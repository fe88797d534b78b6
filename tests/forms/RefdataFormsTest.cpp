// The reference-data forms: teachers, own KBS codes, months, holiday calendar,
// absence kinds. Set DERSOVA_SHOTS to a folder to also save a picture of each form.
#include <cstring>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

#include "FormTestUtil.h"
#include "engine/Engine.h"
#include "refdata/AbsenceKinds.h"
#include "refdata/Months.h"
#include "refdata/PayCodes.h"
#include "refdata/Teachers.h"
#include "engine/forms/GlbOptionForms.h"
#include "engine/forms/PlDefForms.h"
#include "shell/forms/OptionForm.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/WeekDialogs.h"
#include "refdata/forms/AbsenceKindsForm.h"
#include "refdata/forms/ConnectRefdata.h"
#include "refdata/forms/HolidayCalendarForm.h"
#include "refdata/forms/MonthForms.h"
#include "refdata/forms/PayCodeForms.h"
#include "refdata/forms/TeacherForms.h"
#include "shell/ShellHooks.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/Tile.h"
#include "store/Calendar.h"
#include "store/OptionDefaults.h"
#include "widgets/CellGrid.h"
#include "widgets/QtText.h"
#include "widgets/Style.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/ConnectWorkspace.h"
#include "workspace/forms/PuantageForm.h"

using namespace dersova;
using namespace formtest;

namespace {

// Every Term and the main-window test open the term with this same date, so a reopened store lands
// on the term the test filled, and all of FillSchool's dates fall inside it.
const int kToday = MakeDate(2024, 10, 1);  // term 2024 - 2025

// One test's term on its own temporary folder. drive is declared before io, so it is built first
// and its path is ready when io's initializer reads it.
struct Term {
  TempDrive drive;
  TIOObj io{drive.path()};
  Term() { io.OpenTerm(kToday); }
  // The term as the next start of the program finds it on disk.
  std::unique_ptr<TIOObj> Reopened() const {
    // A second TIOObj on the same folder reads only what was written to disk, so checks made
    // through it prove a save happened. In `t.Reopened()->...` the object is destroyed at the end
    // of that expression.
    auto again = std::make_unique<TIOObj>(drive.path());
    again->OpenTerm(kToday);
    return again;
  }
};

std::vector<std::string> Names(const TeacherList& list) {
  // Names come out in list order, so comparing with a vector checks both the content and the order
  // of the teachers.
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t->Name.Get());
  return out;
}

void ShowAndWait(QWidget* w) {
  // Key clicks and hasFocus checks only reach a window that is exposed and active, so the helper
  // waits for both before the test goes on.
  w->show();
  QVERIFY(QTest::qWaitForWindowExposed(w));
  w->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(w));
}

// A realistic school: Turkish names, months, holidays in several kinds.
void FillSchool(TIOObj& io) {
  // Each row holds name, branch, Id and school (stored in okul), with empty strings left empty.
  // The tests rely on this order: teacher 2 is MEHMET ÖZTÜRK and grid row 7 is GÜLŞEN AYDIN.
  const char* teachers[][4] = {
      {"AYŞE YILDIZ", "TÜRKÇE", "10234567890", ""},
      {"MEHMET ÖZTÜRK", "MATEMATİK", "20345678901", ""},
      {"ÇAĞLA ŞAHİN", "İNGİLİZCE", "30456789012", "ANADOLU L."},
      {"İSMAİL GÜNEŞ", "FEN BİLİMLERİ", "", ""},
      {"ÖZLEM ÇELİK", "SOSYAL BİLGİLER", "40567890123", ""},
      {"HÜSEYİN KOÇ", "BEDEN EĞİTİMİ VE SPOR", "50678901234", ""},
      {"GÜLŞEN AYDIN", "GÖRSEL SANATLAR", "", "İMAM HATİP"},
  };
  for (const auto& t : teachers) {
    // AddTeacher returns the new teacher's number, and Find turns it back into the record so the
    // Id and school can be set.
    TeacherType& r = *io.Teachers.Find(AddTeacher(io.Teachers, t[0], t[1]));
    r.Id.Set(t[2]);
    r.okul.Set(t[3]);
  }
  io.Teachers.Find(3)->personel = 2;
  io.Teachers.Find(6)->personel = 4;
  // The term's base date turns calendar dates into term-day numbers for Months and for the
  // teachers' day records.
  const int base = io.TermBaseDate;
  AddMonth(io.Months, base, "EYLÜL", "09.09.2024", "30.09.2024");
  AddMonth(io.Months, base, "EKİM", "01.10.2024", "31.10.2024");
  AddMonth(io.Months, base, "KASIM", "01.11.2024", "29.11.2024");
  // Month 2 (EKİM) gets its own period for definition 23, from 30.09.2024 to 27.10.2024.
  // monthEditDialogs reads it back as pl_d2[22], so definition 23 sits at index 22, and it checks
  // that editing the month leaves it alone.
  SetDefinitionPeriod(io.Months, base, 2, 23, "30.09.2024", "27.10.2024");

  // Kinds are numbered from 1, so kind k takes entry k - 1 of this table. holidayCalendar expects
  // kind 1's back colour on 29 October.
  struct Kind {
    const char *name, *shortName;
    Integer back, fore;
  } kinds[] = {{"Resmi Tatil", "R.Tatil", 0x0000C0, 0xFFFFFF},
               {"Dini Bayram", "D.Bayram", 0x008000, 0xFFFFFF},
               {"Yarıyıl Tatili", "Yarıyıl", 0xC08000, 0xFFFFFF},
               {"Ara Tatil", "Ara T.", 0x00A5FF, 0x000000},
               {"İdari İzin", "İdari", 0x808000, 0xFFFFFF},
               {"Yerel Tatil", "Yerel", 0xC000C0, 0xFFFFFF},
               {"Diğer", "Diğer", 0x404040, 0xFFFFFF}};
  for (int k = 1; k <= 7; ++k) {
    auto& e = io.Options.HolidayKind(k);
    e.Name.Set(kinds[k - 1].name);
    e.ShortName.Set(kinds[k - 1].shortName);
    e.BackColor = kinds[k - 1].back;
    e.TextColor = kinds[k - 1].fore;
  }
  // The holiday number is written into the chosen day of every teacher. Only teachers that already
  // exist get it, so FillSchool adds teachers before holidays.
  auto holiday = [&](int y, unsigned m, unsigned d, int k) {
    const int day = DateToTermDay(base, MakeDate(y, m, d));
    for (auto& t : io.Teachers) t->Day(day).DayHoliday = static_cast<Byte>(k);
  };
  holiday(2024, 10, 29, 1);
  holiday(2025, 1, 1, 1);
  for (unsigned d = 30; d <= 31; ++d) holiday(2025, 3, d, 2);
  holiday(2025, 4, 1, 2);
  for (unsigned d = 11; d <= 15; ++d) holiday(2024, 11, d, 4);
  for (unsigned d = 20; d <= 31; ++d) holiday(2025, 1, d, 3);
  holiday(2025, 4, 23, 1);
  holiday(2025, 5, 1, 1);
  holiday(2025, 5, 19, 1);
  for (unsigned d = 5; d <= 9; ++d) holiday(2025, 6, d, 2);
  // holidayCalendar finds this day at row 15, column 10 (columns run from Ekim at 1, so July is
  // 10) and expects kHolidayWithoutKindBack there.
  holiday(2025, 7, 15, 14);  // a holiday number without a kind entry
}

void Shot(QWidget* w, const char* name) {
  // Without the environment variable nothing is shown or saved. With it, the window is shown and
  // given 150 ms to paint before it is grabbed into "<folder>/<name>.png".
  const QByteArray dir = qgetenv("DERSOVA_SHOTS");
  if (dir.isEmpty()) return;
  w->show();
  QTest::qWait(150);
  w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

}  // namespace

// Each slot builds its own Term on a fresh temporary folder, so no test sees another test's files
// or settings.
class RefdataFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void teacherSaveNeedsANewName() {
    // The empty form keeps Save, Delete and Edit off. Save turns on only when a name is typed that
    // no teacher has yet.
    Term t;
    TTeacherForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    QVERIFY(!f.SaveButton()->isEnabled());
    QVERIFY(!f.DeleteButton()->isEnabled() && !f.EditButton()->isEnabled());
    TypeText(f.NameEdit(), "ışık ilkay");  // dotless ı is I, dotted i is İ
    QCOMPARE(f.NameEdit()->text(), QString("IŞIK İLKAY"));
    TypeText(f.BranchEdit(), "müzik");
    QVERIFY(f.SaveButton()->isEnabled());
    f.SaveButton()->click();
    // The branch was typed in lower case and is stored upper-cased by Turkish rules, so ü stays Ü
    // and i becomes İ.
    QCOMPARE(t.io.Teachers.Count(), 1);
    QCOMPARE(t.io.Teachers[0].Branch.Get(), std::string("MÜZİK"));
    QVERIFY(f.NameEdit()->text().isEmpty() && f.BranchEdit()->text().isEmpty());
    // After a save both fields are cleared and the name field takes the focus, ready for the next
    // teacher.
    QVERIFY(f.NameEdit()->hasFocus());

    // Typing the saved name again makes it a duplicate. F4 then adds nothing, and the count stays
    // 1.
    TypeText(f.NameEdit(), "ışık ilkay");
    QVERIFY(!f.SaveButton()->isEnabled());  // the name exists
    QTest::keyClick(f.NameEdit(), Qt::Key_F4);
    QCOMPARE(t.io.Teachers.Count(), 1);
    // "A" is appended to the duplicate text still in the field, so the new name is "IŞIK İLKAYA",
    // which differs and can be saved.
    TypeText(f.NameEdit(), "A");
    QTest::keyClick(f.NameEdit(), Qt::Key_F4);  // F4 = Kaydet
    QCOMPARE(t.io.Teachers.Count(), 2);
    // With two rows in the list, Up and Down both turn on.
    QVERIFY(f.UpButton()->isEnabled() && f.DownButton()->isEnabled());

    // Closing saves: the next start finds both teachers.
    f.accept();
    QCOMPARE(Names(t.Reopened()->Teachers), (std::vector<std::string>{"IŞIK İLKAY", "IŞIK İLKAYA"}));
  }

  // An empty list resets the settings only after "UYARI", whose default is "İptal".
  void teacherEmptyListAsksBeforeReset() {
    Term t;
    // Moving two settings away from their defaults gives the empty-list reset something to lose,
    // so the form has to ask first.
    t.io.Options.PayDef(2).Matrah = 12;
    t.io.Options.Heading2.Set("ATATÜRK LİSESİ");
    // Each run executes a fresh teacher form. The first scripted step answers the warning and the
    // second accepts the form itself. Seen() returns the titles of the dialogs handled, in order.
    auto runForm = [&](ModalScript::Step onWarning) {
      TTeacherForm f(t.io);
      ModalScript script({onWarning, [](QDialog* d) { d->accept(); }});
      f.exec();
      return script.Seen();
    };
    bool cancelWasDefault = false;
    auto seen = runForm([&](QDialog* d) {
      auto* w = qobject_cast<TWarningForm*>(d);
      QVERIFY(w);
      QVERIFY(w->TextArea()->toPlainText().contains("varsayılan"));
      cancelWasDefault = w->CancelButton()->isDefault() && !w->OkButton()->isDefault();
      // Return presses the default button, which is İptal here, so the settings are kept.
      QTest::keyClick(w, Qt::Key_Return);
    });
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen.front(), QString("UYARI"));
    QVERIFY(cancelWasDefault);
    QCOMPARE(int(t.Reopened()->Options.PayDef(2).Matrah), 12);  // kept and saved as it was
    QCOMPARE(t.io.Options.Heading2.Get(), std::string("ATATÜRK LİSESİ"));

    // This time Tamam is clicked, so the reset goes through.
    runForm([](QDialog* d) { qobject_cast<TWarningForm*>(d)->OkButton()->click(); });
    // A copy of the options is reset to the defaults and compared byte for byte with the live
    // options. They are equal only if the form left every field exactly at its default.
    OptionRecord defaults = t.io.Options;
    SetOptionDefaults(defaults);
    QVERIFY(std::memcmp(&defaults, &t.io.Options, sizeof defaults) == 0);
    QCOMPARE(int(t.Reopened()->Options.PayDef(2).Matrah), int(defaults.PayDef(2).Matrah));

    // At the defaults there is nothing to lose: no question.
    seen = runForm([](QDialog* d) { d->accept(); });
    QCOMPARE(seen.size(), size_t(1));
    QCOMPARE(seen.front(), QString("ÖĞRETMENLER"));
    // A later warning keeps "Tamam" as its default.
    ModalScript script({[&](QDialog* d) { cancelWasDefault = qobject_cast<TWarningForm*>(d)->CancelButton()->isDefault(); }});
    AskWarning("Bu kayıt silinecek !");
    QVERIFY(!cancelWasDefault);
  }

  void teacherDeleteAsksFirst() {
    Term t;
    FillSchool(t.io);
    TTeacherForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    // Grid rows count from 1, so row 7 is the seventh teacher, GÜLŞEN AYDIN.
    f.Grid()->SetCurrentGridRow(7);
    QString text;
    {
      ModalScript script({[&](QDialog* d) {
        text = d->findChild<QPlainTextEdit*>()->toPlainText();
        qobject_cast<TWarningForm*>(d)->CancelButton()->click();
      }});
      QTest::keyClick(f.Grid(), Qt::Key_F7);
      QCOMPARE(script.Handled(), size_t(1));
      QCOMPARE(script.Seen().front(), QString("UYARI"));
    }
    QCOMPARE(text, QString("Bu kayıt silinecek !"));
    QCOMPARE(t.io.Teachers.Count(), 7);
    {
      ModalScript script({[](QDialog* d) { qobject_cast<TWarningForm*>(d)->OkButton()->click(); }});
      f.DeleteButton()->click();
    }
    QCOMPARE(t.io.Teachers.Count(), 6);
    // After the last row is deleted, the selection moves to the new last row, 6.
    QCOMPARE(f.Grid()->CurrentGridRow(), 6);  // the new last row
    QVERIFY(!FindTeacherByName(t.io.Teachers, "GÜLŞEN AYDIN"));

    // Down to an empty list: the buttons go off and the name field gets the focus.
    while (t.io.Teachers.Count() > 0) {
      ModalScript script({[](QDialog* d) { qobject_cast<TWarningForm*>(d)->OkButton()->click(); }});
      f.DeleteButton()->click();
    }
    QVERIFY(!f.DeleteButton()->isEnabled() && !f.EditButton()->isEnabled() && !f.UpButton()->isEnabled());
    QCOMPARE(f.focusWidget(), f.NameEdit());
  }

  void teacherArrowsSearchAndSort() {
    Term t;
    FillSchool(t.io);
    TTeacherForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    f.Grid()->setFocus();
    // At row 1, Up has no row above it, so the order stays the same.
    f.Grid()->SetCurrentGridRow(1);
    f.UpButton()->click();  // first row: nothing
    QCOMPARE(t.io.Teachers[0].Name.Get(), std::string("AYŞE YILDIZ"));
    // Row 3 (ÇAĞLA ŞAHİN) moves up to index 1. The order is now AYŞE, ÇAĞLA, MEHMET, İSMAİL,
    // ÖZLEM, HÜSEYİN, GÜLŞEN, and the later row numbers count on it.
    f.Grid()->SetCurrentGridRow(3);
    f.UpButton()->click();
    QCOMPARE(t.io.Teachers[1].Name.Get(), std::string("ÇAĞLA ŞAHİN"));
    QCOMPARE(f.Grid()->CurrentGridRow(), 2);  // the selection follows the teacher
    // Row 7 is already last, so Down leaves GÜLŞEN AYDIN at index 6.
    f.Grid()->SetCurrentGridRow(7);
    f.DownButton()->click();
    QCOMPARE(t.io.Teachers[6].Name.Get(), std::string("GÜLŞEN AYDIN"));

    // Typing in the grid opens the search box with the letter upper-cased.
    f.Grid()->setFocus();
    TypeText(f.Grid(), "h");
    QVERIFY(f.SearchBox()->isVisible());
    QCOMPARE(f.SearchBox()->text(), QString("H"));
    // In the order above, the first name starting with H is HÜSEYİN KOÇ in row 6.
    QCOMPARE(f.Grid()->CurrentGridRow(), 6);  // HÜSEYİN KOÇ
    TypeText(f.SearchBox(), "x");             // no name begins with HX: the selection stays
    QCOMPARE(f.Grid()->CurrentGridRow(), 6);
    f.SearchBox()->clear();
    TypeText(f.SearchBox(), "ö");
    QCOMPARE(f.SearchBox()->text(), QString("Ö"));
    QCOMPARE(f.Grid()->CurrentGridRow(), 5);  // ÖZLEM ÇELİK
    // Return closes the search box and gives the focus back to the grid.
    QTest::keyClick(f.SearchBox(), Qt::Key_Return);
    QVERIFY(!f.SearchBox()->isVisible());
    QVERIFY(f.Grid()->hasFocus());

    // The expected order puts names starting with Ç, Ö and İ after MEHMET. That matches comparing
    // the UTF-8 bytes of the names, not Turkish alphabet order.
    f.SortClick();
    QCOMPARE(Names(t.io.Teachers),
             (std::vector<std::string>{"AYŞE YILDIZ", "GÜLŞEN AYDIN", "HÜSEYİN KOÇ", "MEHMET ÖZTÜRK", "ÇAĞLA ŞAHİN",
                                       "ÖZLEM ÇELİK", "İSMAİL GÜNEŞ"}));
  }

  void teacherEditForm() {
    Term t;
    FillSchool(t.io);
    TTeacherForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    f.Grid()->setFocus();
    // Grid row 2 is MEHMET ÖZTÜRK, the teacher with number 2 in Find below.
    f.Grid()->SetCurrentGridRow(2);
    ModalScript script({[](QDialog* d) {
      auto* e = qobject_cast<TTeacherEditForm*>(d);
      QCOMPARE(e->NameEdit()->text(), QString("MEHMET ÖZTÜRK"));
      // "FEN LİSESİ MERKEZ" is longer than the school field, so only its first 10 characters are
      // stored: "FEN LİSESİ".
      e->SchoolEdit()->setText("FEN LİSESİ MERKEZ");  // cut to 10
      e->IdEdit()->clear();
      TypeText(e->IdEdit(), "12345678901");
      e->OkButton()->click();
    }});
    QTest::keyClick(f.Grid(), Qt::Key_Return);  // Enter = Düzelt
    QCOMPARE(script.Seen().front(), QString("ÖĞRETMENLER [DÜZELT]"));
    const TeacherType& m = *t.io.Teachers.Find(2);
    QCOMPARE(m.okul.Get(), std::string("FEN LİSESİ"));
    QCOMPARE(m.Id.Get(), std::string("12345678901"));
  }

  // "ÖĞRETMENLER [DÜZELT]" keeps "Tamam" off while the name is empty; Enter confirms.
  void teacherEditNeedsAName() {
    // The edit dialog runs on its own through Run, outside any list form. The script checks it
    // while it is modal.
    Term t;
    FillSchool(t.io);
    TTeacherEditForm e;
    TeacherType& m = *t.io.Teachers.Find(2);
    ModalScript script({[&](QDialog*) {
      QVERIFY(QTest::qWaitForWindowActive(&e));
      QVERIFY(e.OkButton()->isEnabled());
      // With the name cleared, Tamam turns off and Return does not close the dialog. A name of
      // spaces only counts as empty too.
      e.NameEdit()->clear();
      QVERIFY(!e.OkButton()->isEnabled());
      QTest::keyClick(e.NameEdit(), Qt::Key_Return);
      QVERIFY(e.isVisible());
      TypeText(e.NameEdit(), "   ");
      QVERIFY(!e.OkButton()->isEnabled());
      e.NameEdit()->clear();
      // The typed lower case is upper-cased, and Return accepts because the name is no longer
      // empty.
      TypeText(e.NameEdit(), "mehmet öz");
      QVERIFY(e.OkButton()->isEnabled());
      QTest::keyClick(e.NameEdit(), Qt::Key_Return);
      QVERIFY(!e.isVisible());
    }});
    QCOMPARE(e.Run(m), int(QDialog::Accepted));
    QCOMPARE(m.Name.Get(), std::string("MEHMET ÖZ"));
  }

  // Every dialog with "Tamam" makes it the default button, so Enter confirms it.
  void tamamIsTheDefaultButton() {
    Term t;
    FillSchool(t.io);
    // Each dialog is built but never shown. Only its button set-up is inspected, so nothing here
    // needs a running event loop.
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new TTeacherEditForm);
    dialogs.emplace_back(new TAbsenceKindsForm(t.io));
    dialogs.emplace_back(new TMonthEditForm(t.io));
    dialogs.emplace_back(new TPeriodForm);
    dialogs.emplace_back(new TMonthDlgForm);
    dialogs.emplace_back(new THaftaKopyalaForm);
    dialogs.emplace_back(new THaftaTemizleForm);
    dialogs.emplace_back(new TKilitleForm);
    dialogs.emplace_back(new TWeekModeForm(true));
    dialogs.emplace_back(new TTatilVerForm);
    dialogs.emplace_back(new TRehberlikForm);
    dialogs.emplace_back(new TSosyalKulupForm);
    dialogs.emplace_back(new TGenelAyarlarForm);
    dialogs.emplace_back(new TPlDefEditForm);
    dialogs.emplace_back(new TOptionForm(nullptr, t.io));
    for (const auto& d : dialogs) {
      QPushButton* ok = nullptr;
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Tamam" && b->window() == d.get()) ok = b;
      QVERIFY2(ok, qPrintable(d->objectName()));
      QVERIFY2(ok->isDefault(), qPrintable(d->objectName()));
    }
    // "DEVAMSIZLIK TANIMLARI": Enter on the grid closes it like "Tamam".
    TAbsenceKindsForm kinds(t.io);
    // Return goes to whichever widget has the focus in the absence kinds form, the grid, and that
    // has to accept the dialog.
    ModalScript script({[&](QDialog*) {
      QVERIFY(QTest::qWaitForWindowActive(&kinds));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }});
    QCOMPARE(kinds.exec(), int(QDialog::Accepted));
  }

  // Buttons whose windows are not connected yet say so when clicked.
  void unconnectedButtonsSaySo() {
    Term t;
    FillSchool(t.io);
    Engine e(t.io);
    TTeacherForm teachers(t.io);
    TPuanViewForm view(e);
    // Two buttons of the teacher form and two of the puantage view are looked up by object name.
    // QVERIFY stops the test if a name is not found.
    for (QPushButton* b : {teachers.findChild<QPushButton*>("btnImport"), teachers.findChild<QPushButton*>("btnApproval"),
                           view.findChild<QPushButton*>("btnPrint"), view.findChild<QPushButton*>("btnKbs")}) {
      QVERIFY(b);
      QString text;
      ModalScript script({[&](QDialog* d) {
        text = qobject_cast<TWarningForm*>(d)->TextArea()->toPlainText();
        d->accept();
      }});
      b->click();
      QCOMPARE(text, QString("Bu bölüm henüz hazır değil."));
    }
  }

  // A 30-character name and a 40-character branch do not fit their columns: the grid
  // cuts them visibly and its tool tip shows them whole; a text that fits has none.
  void longNamesShowWholeInToolTips() {
    Term t;
    // The name is exactly 30 characters, so it is stored whole. The branch is 42 characters and is
    // stored cut to its first 40.
    const QString name = "ABDURRAHMAN ŞEREFETTİN KARAKOÇ", branch = "BİLİŞİM TEKNOLOJİLERİ VE YAZILIM ÖĞRETMENİ";
    AddTeacher(t.io.Teachers, S(name), S(branch));
    QCOMPARE(Q(t.io.Teachers[0].Name.Get()), name.left(30));
    TTeacherForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    // A synthetic tool-tip help event at the cell's centre goes to the grid's viewport, the same
    // path a mouse hover takes.
    auto ask = [&](int col) {
      const QRect r = f.Grid()->visualRect(f.Grid()->model()->index(0, col));
      QHelpEvent e(QEvent::ToolTip, r.center(), f.Grid()->viewport()->mapToGlobal(r.center()));
      QApplication::sendEvent(f.Grid()->viewport(), &e);
    };
    int cut = 0;
    for (int col = 0; col < kTeacherGridColumns; ++col) {
      const QString text = f.Grid()->model()->index(0, col).data().toString();
      // Only the columns showing the stored name or the stored branch are checked. cut counts them
      // and must reach 2.
      if (text.trimmed() != name.left(30) && text.trimmed() != branch.left(40)) continue;
      ask(col);
      QVERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), text);
      ++cut;
    }
    QCOMPARE(cut, 2);
    ask(0);  // the row number fits
    // QTRY_VERIFY keeps polling, because an earlier tool tip may take a moment to hide.
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  void teacherFormWithEmptyListResetsOptions() {
    Term t;
    t.io.Options.Heading2.Set("ESKİ OKUL");
    TTeacherForm f(t.io);
    {
      // Opening with an empty list raises the reset warning. Tamam applies the defaults, and
      // Heading2 takes the default text.
      ModalScript confirm({[](QDialog* d) { qobject_cast<TWarningForm*>(d)->OkButton()->click(); }});
      f.Open();
    }
    QCOMPARE(t.io.Options.Heading2.Get(), std::string("KADIKÖY KAYMAKAMLIĞI"));
    // Once the list has a teacher, Open resets nothing, and the changed heading survives.
    AddTeacher(t.io.Teachers, "ALİ", "");
    t.io.Options.Heading2.Set("ESKİ OKUL");
    f.Open();
    QCOMPARE(t.io.Options.Heading2.Get(), std::string("ESKİ OKUL"));
  }

  void kbsCodes() {
    Term t;
    FillSchool(t.io);
    TTeacherKbsForm f(t.io);
    const int no = 2;
    // Run is modal, so all checks happen inside the script while the KBS form is open for teacher
    // 2.
    ModalScript script({[&](QDialog* d) {
      QCOMPARE(f.NameLabel()->text(), QString("MEHMET ÖZTÜRK"));
      QCOMPARE(f.Grid()->model()->rowCount(), 25);
      QCOMPARE(f.SelectedDefinition(), 4);
      QVERIFY(f.CodeEdit()->text().isEmpty());
      // The code field holds three characters, so "1104" is stored as "110" in kb[3], the slot of
      // definition 4. Row 1 of the grid shows that definition.
      TypeText(f.CodeEdit(), "1104");  // the field takes three characters
      QCOMPARE(t.io.Teachers.Find(no)->kb[3].Get(), std::string("110"));
      QCOMPARE(f.Grid()->Cell(1, 2, false, false).text, std::string("110"));
      QCOMPARE(f.Grid()->Cell(1, 3, false, false).text, std::string("Ekders Yer. Geç. Gör. - Gündüz"));
      // Bachelor writes 101 into the selected definition 4 and clears the code field. Master then
      // shows 110 in row 2 (definition 5) and leaves row 1 at 101.
      f.BachelorButton()->click();
      QCOMPARE(f.Grid()->Cell(1, 2, false, false).text, std::string("101"));
      QVERIFY(f.CodeEdit()->text().isEmpty());
      f.MasterButton()->click();
      QCOMPARE(f.Grid()->Cell(2, 2, false, false).text, std::string("110"));  // definition 5
      QCOMPARE(f.Grid()->Cell(1, 2, false, false).text, std::string("101"));  // definition 4 keeps its code
      d->accept();
    }});
    f.Run(no);
    QCOMPARE(script.Handled(), size_t(1));
    // The info form lists 17 code explanations, and the last one, at index 16, is code 119.
    TKbsInfoForm info;
    QCOMPARE(info.List()->count(), 17);
    QCOMPARE(info.List()->item(16)->text(), QString("119 Nöbet Ücreti"));
  }

  void monthSaveNeedsValidPeriod() {
    Term t;
    TMonthForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    // Typing into the date field drops the letter, so "01.1o0.2024" arrives as "01.10.2024".
    TypeText(f.NameEdit(), "ekim");
    QCOMPARE(f.NameEdit()->text(), QString("EKİM"));
    TypeText(f.StartEdit(), "01.1o0.2024");  // the letter is refused
    QCOMPARE(f.StartEdit()->text(), QString("01.10.2024"));
    // Save needs a real end date that is not before the start. 32.10 fails, 30.09 comes before
    // 01.10, and 01.10 itself is a valid one-day period.
    TypeText(f.EndEdit(), "32.10.2024");
    QVERIFY(!f.SaveButton()->isEnabled());  // no 32 October
    f.EndEdit()->clear();
    TypeText(f.EndEdit(), "30.09.2024");
    QVERIFY(!f.SaveButton()->isEnabled());  // before the start
    f.EndEdit()->clear();
    TypeText(f.EndEdit(), "01.10.2024");
    QVERIFY(f.SaveButton()->isEnabled());  // one day is a period
    QTest::keyClick(f.EndEdit(), Qt::Key_F4);
    QCOMPARE(t.io.Months.Count(), 1);
    QVERIFY(f.NameEdit()->text().isEmpty() && f.NameEdit()->hasFocus());
    QVERIFY(f.DeleteButton()->isEnabled());

    {
      QString text;
      ModalScript script({[&](QDialog* d) {
        text = d->findChild<QPlainTextEdit*>()->toPlainText();
        qobject_cast<TWarningForm*>(d)->OkButton()->click();
      }});
      // Deleting a month shows a longer warning than deleting a teacher. Tamam removes it, and
      // then Delete and Edit turn off.
      QTest::keyClick(f.Grid(), Qt::Key_F7);
      QCOMPARE(text, QString("Bu kayıt silinecek !      NOT : Ek Ders bilgileriniz silinmez."));
    }
    QCOMPARE(t.io.Months.Count(), 0);
    QVERIFY(!f.DeleteButton()->isEnabled() && !f.EditButton()->isEnabled());
  }

  void monthEditDialogs() {
    Term t;
    FillSchool(t.io);
    TMonthForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    f.Grid()->SetCurrentGridRow(2);  // EKİM, definition 23 has its own period

    {
      // Row 2 is EKİM. An impossible date like 31.02.2025 turns Tamam off. The new end date and
      // the appended text " ayı" (upper-cased) are then stored.
      ModalScript edit({[&](QDialog* d) {
        auto* e = qobject_cast<TMonthEditForm*>(d);
        QCOMPARE(e->StartEdit()->text(), QString("01.10.2024"));
        QVERIFY(e->StartEdit()->hasFocus());
        e->EndEdit()->setText("31.02.2025");
        QVERIFY(!e->OkButton()->isEnabled());
        e->EndEdit()->setText("03.11.2024");
        TypeText(e->NameEdit(), " ayı");
        e->OkButton()->click();
      }});
      f.EditButton()->click();
    }
    const MonthType& m = *t.io.Months.Find(2);
    QCOMPARE(m.Name.Get(), std::string("EKİM AYI"));
    // The new end goes into index 0 of pl_d2. Index 22, definition 23, keeps its own end from
    // FillSchool.
    QCOMPARE(DayToDate(m.pl_d2[0]), std::string("03.11.2024"));
    QCOMPARE(DayToDate(m.pl_d2[22]), std::string("27.10.2024"));  // its own period stays

    {
      // Düzenle opens the definitions dialog modally, titled "AYLAR [DÜZELT]", and it is accepted
      // without changes.
      ModalScript open({[](QDialog* d) {
        QCOMPARE(d->windowTitle(), QString("AYLAR [DÜZELT]"));
        d->accept();
      }});
      f.DefsButton()->click();  // "Düzenle"
      QCOMPARE(open.Handled(), size_t(1));
    }
    {
      // One modal level per script: the months' definition form is shown without exec.
      TMonthDefsForm* e = f.DefsForm();
      // Prepare(2) loads month 2 into the definitions form. Row 5 selects definition 5, whose
      // start is stored at pl_d1[4].
      QVERIFY(e->Prepare(2));
      ShowAndWait(e);
      QCOMPARE(e->Grid()->Cell(0, 1, false, false).text, std::string("Adı-1"));
      e->Grid()->SetCurrentGridRow(5);
      QCOMPARE(e->SelectedDefinition(), 5);
      ModalScript period({[](QDialog* d) {
        auto* p = qobject_cast<TPeriodForm*>(d);
        QCOMPARE(p->windowTitle(), QString("TARİH BELİRLE"));
        QCOMPARE(p->StartEdit()->text(), QString("01.10.2024"));
        // A one-digit day is refused. Any separator is taken once the day and month have two
        // digits, and the date is shown with dots.
        p->StartEdit()->setText("7.10.2024");
        QVERIFY(!p->OkButton()->isEnabled());
        p->StartEdit()->setText("07/10/2024");  // any separator
        QVERIFY(p->OkButton()->isEnabled());
        p->OkButton()->click();
      }});
      e->PeriodButton()->click();
      QCOMPARE(period.Handled(), size_t(1));
      QCOMPARE(e->Grid()->Cell(5, 2, false, false).text, std::string("07.10.2024"));
      // The name is set back to EKİM, undoing " ayı", so the next check proves that accepting this
      // form writes the name.
      e->NameEdit()->setText("EKİM");
      e->accept();
    }
    QCOMPARE(m.Name.Get(), std::string("EKİM"));
    QCOMPARE(DayToDate(m.pl_d1[4]), std::string("07.10.2024"));

    // Closing the month form saves, and a reopened store finds the name.
    f.accept();  // saves
    QCOMPARE(t.Reopened()->Months.Find(2)->Name.Get(), std::string("EKİM"));
  }

  void absenceChoiceStaysAfterCancel() {
    Term t;
    TAbsenceKindsForm f(t.io);
    f.Open();
    ShowAndWait(&f);
    QCOMPARE(f.Grid()->model()->rowCount(), 7);
    // The choice is stored for the kind in the selected row. Going away and coming back to row 3
    // shows the value chosen before.
    f.Grid()->SetCurrentGridRow(3);
    QCOMPARE(f.Choice()->currentIndex(), 0);
    emit f.Choice()->activated(1);  // "Kesinti Yapma"
    f.Grid()->SetCurrentGridRow(4);
    QCOMPARE(f.Choice()->currentText(), QString("Kesinti Yapma"));  // "Görev" by default
    f.Grid()->SetCurrentGridRow(3);
    QCOMPARE(f.Choice()->currentIndex(), 1);
    // İptal does not undo the choice. The reopened store still reads NoDeduction 1 for kind 3, so
    // it was saved.
    f.CancelButton()->click();
    QCOMPARE(t.Reopened()->Options.AbsenceKind(3).NoDeduction, 1);
  }

  void holidayCalendar() {
    Term t;
    FillSchool(t.io);
    THolidayCalendarForm f(t.io);
    f.Open();
    CellGrid* c = f.Calendar();
    // There are 32 rows, for the header and days 1 to 31. Months run across from Ekim in column 1,
    // so column 5 is February and has no day 30.
    QCOMPARE(c->model()->rowCount(), 32);
    QCOMPARE(c->model()->columnCount(), 12);
    QCOMPARE(c->Cell(0, 1, false, false).text, std::string("Ekim"));
    QCOMPARE(c->Cell(29, 1, false, false).back, Integer(0x0000C0));  // 29 October, kind 1
    QCOMPARE(c->Cell(30, 5, false, false).back, kCalendarGrey);      // no 30 February
    QCOMPARE(c->Cell(15, 10, false, false).back, kHolidayWithoutKindBack);
    // The legend has one row for each of the seven holiday kinds set in FillSchool.
    QCOMPARE(f.Legend()->model()->rowCount(), 7);
  }

  // The tiles open the forms, and what a form changed is still there after the
  // main window reloaded the term on its re-activation.
  void tilesOpenTheFormsAndChangesSurvive() {
    TempDrive drive;
    {
      TIOObj io(drive.path());
      io.OpenTerm(kToday);
      io.Progs.Find(1)->Kurum_Kodu.Set("974512");
      io.GlobalData.SessionOpen = 1;  // signed in: no password question
      io.SaveAll();
    }
    TIOObj io(drive.path());
    MainFormOptions options;
    // A fixed Today keeps the main form on the same term as kTuesday's data regardless of the real
    // date.
    options.Today = [] { return kToday; };
    TMainForm w(io, MakeShellHooks(), options);
    Engine engine(io);
    TPuantageForm* workspace = ConnectWorkspace(w, engine);
    const RefdataForms forms = ConnectRefdata(w);
    QVERIFY(workspace->Actions["btnKbs"]);  // "Lisans - Yüksek Lisans - Doktora"
    w.show();
    w.Activate();
    // A click on a tile opens exactly one modal form. The single scripted step handles it, and
    // Handled confirms it appeared.
    auto click = [&](const char* tile, ModalScript::Step step) {
      ModalScript script({std::move(step)});
      QTest::mouseClick(w.TileNamed(tile), Qt::LeftButton);
      QCOMPARE(script.Handled(), size_t(1));
    };

    click("tileOgretmenler", [](QDialog* d) {
      auto* f = qobject_cast<TTeacherForm*>(d);
      QVERIFY(f);
      TypeText(f->NameEdit(), "şükrü öztürk");
      f->SaveButton()->click();
      d->accept();
    });
    QCOMPARE(Names(io.Teachers), std::vector<std::string>{"ŞÜKRÜ ÖZTÜRK"});

    click("tilePuantajAylari", [](QDialog* d) {
      auto* f = qobject_cast<TMonthForm*>(d);
      QVERIFY(f);
      TypeText(f->NameEdit(), "ekim");
      TypeText(f->StartEdit(), "01.10.2024");
      TypeText(f->EndEdit(), "31.10.2024");
      f->SaveButton()->click();
      d->accept();
    });
    QCOMPARE(io.Months.Count(), 1);
    // Saving the first month makes it the current month, and its end date also becomes
    // PeriodEnd[0] in the options.
    QCOMPARE(io.CurrentMonthNo, 1);
    QCOMPARE(DayToDate(io.Options.PeriodEnd[0]), std::string("31.10.2024"));

    click("tileDevamsizlikTanimlari", [](QDialog* d) {
      auto* f = qobject_cast<TAbsenceKindsForm*>(d);
      QVERIFY(f);
      f->Grid()->SetCurrentGridRow(3);
      emit f->Choice()->activated(1);
      f->CancelButton()->click();
    });
    QCOMPARE(io.Options.AbsenceKind(3).NoDeduction, 1);

    // The workspace's button opens the own-codes form of its teacher.
    workspace->Ws().TeacherNo = 1;
    {
      ModalScript script({[&](QDialog* d) {
        QCOMPARE(d, static_cast<QDialog*>(forms.kbs));
        QCOMPARE(forms.kbs->NameLabel()->text(), QString("ŞÜKRÜ ÖZTÜRK"));
        d->accept();
      }});
      workspace->Actions["btnKbs"]();
      QCOMPARE(script.Handled(), size_t(1));
    }

    click("tileTatiller", [](QDialog* d) {
      QCOMPARE(d->windowTitle(), QString("RESMİ BAYRAM VE TATİLLER"));
      d->accept();
    });
    w.close();
    QVERIFY(w.Closed());
  }

  void screenshots() {
    // The test runs only when a picture folder is given. The program's style and Turkish Qt texts
    // are applied so the pictures look like the running program.
    if (qgetenv("DERSOVA_SHOTS").isEmpty()) QSKIP("DERSOVA_SHOTS not set");
    ApplyDersovaStyle(*qApp);  // as the program looks
    LoadQtTurkish(*qApp);
    Term t;
    FillSchool(t.io);
    TTeacherForm teachers(t.io);
    teachers.Open();
    teachers.Grid()->SetCurrentGridRow(3);
    Shot(&teachers, "ogretmenler");
    // The edit form is filled by hand and grabbed without running it, so no modal loop is needed
    // for this picture.
    teachers.EditForm()->NameEdit()->setText("ÇAĞLA ŞAHİN");
    teachers.EditForm()->BranchEdit()->setText("İNGİLİZCE");
    teachers.EditForm()->SchoolEdit()->setText("ANADOLU L.");
    Shot(teachers.EditForm(), "ogretmenler_duzelt");
    TTeacherKbsForm kbs(t.io);
    // Definition 5 of teacher 2 gets a code, so the KBS picture shows a filled row.
    SetTeacherCode(*t.io.Teachers.Find(2), 5, "110");
    {
      ModalScript s1({[&](QDialog* d) {
        Shot(d, "kbs_kodlari");
        // The info form is grabbed while the KBS form is open, then hidden so it does not stay on
        // screen behind later pictures.
        Shot(kbs.InfoForm(), "kbs_aciklamalari");
        kbs.InfoForm()->hide();
      }});
      kbs.Run(2);
    }
    TMonthForm months(t.io);
    months.Open();
    Shot(&months, "aylar");
    months.Grid()->SetCurrentGridRow(2);
    {
      ModalScript s2({[&](QDialog* d) { Shot(d, "aylar_duzenle"); }});
      months.DefsButton()->click();
    }
    {
      ModalScript s3({[&](QDialog* d) { Shot(d, "duzelt"); }});
      months.EditButton()->click();
    }
    TPeriodForm period;
    // Run takes the start and end dates as strings for the period dialog to show.
    std::string a = "01.10.2024", b = "31.10.2024";
    {
      ModalScript s4({[&](QDialog* d) { Shot(d, "tarih_belirle"); }});
      period.Run(t.io.TermBaseDate, a, b);
    }
    THolidayCalendarForm cal(t.io);
    cal.Open();
    // The current cell is 29 October, a kind 1 holiday, so the picture shows a selected holiday
    // cell.
    cal.Calendar()->SetCurrentCell(29, 1);
    Shot(&cal, "resmi_tatiller");
    TAbsenceKindsForm abs(t.io);
    abs.Open();
    Shot(&abs, "devamsizlik_tanimlari");
  }
};

QTEST_MAIN(RefdataFormsTest)
#include "RefdataFormsTest.moc"
