// The timesheet workspace: the key paths a user takes every month.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermCalendar.h"
#include "widgets/CellGrid.h"
#include "widgets/QtText.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/PuantageForm.h"
#include "workspace/forms/WeekDialogs.h"

using namespace dersova;
using namespace formtest;

namespace {

using School = test::OctoberSchool;

// Puts the week grid's current cell on (weekday, hour) and presses a key.
void WeekKey(TPuantageForm& f, int weekday, int hour, int key, const QString& text = {}) {
  f.WeekGrid->setCurrentIndex(f.WeekGrid->Model()->index(weekday - 1, hour));
  QTest::keyClick(f.WeekGrid, static_cast<Qt::Key>(key), Qt::NoModifier);
  (void)text;
}

}  // namespace

class PuantageFormTest : public QObject {
  Q_OBJECT
 private slots:
  void lessonKeysAndDuty();
  void dayAbsenceAndEnterRepeat();
  void doubleClickManualWeek();
  void lateTeacherGetsHolidays();
  void searchBoxAndScreenshot();
  void contextMenuActsOnClickedCell();
  void tabLeavesGridsAndLists();
  void enterConfirmsCopyAndHoliday();
  void namesStayBesideTheirRows();
  void focusReturnsToTheGrid();
  void holidayChoiceStaysAfterCancel();
  void fitsASmallLaptopScreen();
  void weekPanelRowsBesideWeekRows();
  void shrunkWindowShowsEverything();
  void undoTakesAnHourBackAndHistoryListsIt();
};

void PuantageFormTest::lessonKeysAndDuty() {
  School s(2);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  const int mon = s.Day(10, 7);
  f.SelectCell(1, kFixedColumns + (mon - f.Ws().period.p_x1));
  QCOMPARE(f.Ws().Index1, mon);
  WeekKey(f, 1, 2, Qt::Key_F9);
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[0]), 1);
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[2]), 1);  // salary-paid
  WeekKey(f, 1, 2, Qt::Key_F9);
  QVERIFY(HourIsEmpty(s.T(1).Hour(mon, 2)));
  // A duty in the hour refuses the lesson.
  SetHour(s.e, 1, mon, 3, 23, 1);
  WeekKey(f, 1, 3, Qt::Key_F9);
  QCOMPARE(int(s.T(1).Hour(mon, 3).Counts[0]), 0);
  QCOMPARE(int(s.T(1).Hour(mon, 3).Counts[22]), 1);
  // F10 gives a guidance lesson; "0" clears the hour.
  WeekKey(f, 2, 1, Qt::Key_F10);
  QCOMPARE(int(s.T(1).Hour(mon + 1, 1).Counts[1]), 1);
  WeekKey(f, 2, 1, Qt::Key_0);
  QVERIFY(HourIsEmpty(s.T(1).Hour(mon + 1, 1)));
  // The keyboard never moves the week grid's selection.
  const QModelIndex before = f.WeekGrid->currentIndex();
  QTest::keyClick(f.WeekGrid, Qt::Key_Down);
  QCOMPARE(f.WeekGrid->currentIndex(), before);
}

void PuantageFormTest::dayAbsenceAndEnterRepeat() {
  School s(2);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  const int tue = s.Day(10, 8);
  f.SelectCell(1, kFixedColumns + (tue - f.Ws().period.p_x1));
  QTest::keyClick(f.TeacherDays, Qt::Key_F2);
  QCOMPARE(int(s.T(1).Day(tue).DayAbsence), 1);
  QCOMPARE(int(s.T(1).Hour(tue, 5).Absence), 1);
  QTest::keyClick(f.TeacherDays, Qt::Key_Delete);
  QCOMPARE(int(s.T(1).Day(tue).DayAbsence), 0);

  // "Ek Ders Ver" once through the dialog, then Enter repeats it on another day.
  ModalScript script({[](QDialog* d) {
    auto* ek = qobject_cast<TEkDersForm*>(d);
    QVERIFY(ek);
    QVERIFY(!ek->btnDay->isEnabled());
    for (int r = 0; r < ek->List->rowCount(); ++r)
      if (ek->List->item(r, 0)->text() == "23") ek->List->setCurrentCell(r, 0);
    QTest::keyClicks(ek->edCount, "2");
    QVERIFY(ek->btnDay->isEnabled());
    ek->btnDay->click();
  }});
  f.btnEkDers->click();
  QCOMPARE(int(s.T(1).Hour(tue, 18).Counts[22]), 2);
  f.SelectCell(2, kFixedColumns + (tue + 1 - f.Ws().period.p_x1));
  QTest::keyClick(f.TeacherDays, Qt::Key_Return);
  QCOMPARE(int(s.T(2).Hour(tue + 1, 18).Counts[22]), 2);
  // On a fixed column Enter opens the search box instead and the buttons are off.
  f.SelectCell(1, 1);
  QVERIFY(!f.btnEkDers->isEnabled());
  QVERIFY(!f.btnCopyAll->isEnabled());
}

void PuantageFormTest::doubleClickManualWeek() {
  School s(1);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  const int mon = s.Day(10, 14);
  f.SelectCell(1, kFixedColumns + (mon - f.Ws().period.p_x1));
  WeekKey(f, 1, 1, Qt::Key_F9);
  HourEntry& h = s.T(1).Hour(mon, 1);
  const QModelIndex cell = f.WeekGrid->Model()->index(0, 1);
  const QRect r = f.WeekGrid->visualRect(cell);
  const int c3 = h.Counts[2], c4 = h.Counts[3];
  QTest::mouseDClick(f.WeekGrid->viewport(), Qt::LeftButton, {}, r.center());
  QCOMPARE(int(h.Counts[2]), c3);  // automatic week: nothing
  QCOMPARE(int(h.Counts[3]), c4);
  SetWeekManual(s.e, 1, WeekOf(mon));
  QTest::mouseDClick(f.WeekGrid->viewport(), Qt::LeftButton, {}, r.center());
  QCOMPARE(int(h.Counts[2]), c3 ? 0 : 1);
  QCOMPARE(int(h.Counts[3]), c3 ? 1 : 0);
}

void PuantageFormTest::lateTeacherGetsHolidays() {
  School s(2);
  HolidayInput in;
  in.day = s.Day(10, 29);
  QVERIFY(GiveHoliday(s.e, in).no == 1);
  const int late = s.AddTeacher("YENİ ÖĞRETMEN");
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  QCOMPARE(int(s.T(late).Day(in.day).DayHoliday), 1);
  f.SelectCell(1, kFixedColumns + (in.day - f.Ws().period.p_x1));
  QVERIFY(!f.btnHolidayGive->isEnabled());
  QVERIFY(f.btnHolidayRemove->isEnabled());
  // A button no area has connected is not offered; once connected it is.
  QVERIFY(!f.btnProgramAll->isEnabled());
  f.Actions["btnProgramAll"] = [] {};
  f.Refresh();
  QVERIFY(f.btnProgramAll->isEnabled());
}

void PuantageFormTest::searchBoxAndScreenshot() {
  School s(0);
  const char* names[] = {"AYŞE KAYA", "ÇAĞRI ÖZ", "İSMAİL ŞEN", "MEHMET YILMAZ"};
  for (const char* n : names) s.AddTeacher(n);
  for (int no = 1; no <= 4; ++no)
    for (int d = s.Day(10, 1); d <= s.Day(10, 31); ++d)
      if (DayWeekday(d) <= 5)
        for (int h = 1; h <= 5; ++h) SetHour(s.e, no, d, h, 1, 1);
  s.e.IgnorePeriods = true;
  s.e.RecalcWeeks = 5;
  s.e.Calc.RecalculateAll(s.Day(9, 30));
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  f.SelectCell(1, kFixedColumns + 8);
  f.TeacherDays->setFocus();
  TypeText(f.TeacherDays, "i");
  QVERIFY(f.edSearch->isVisible());
  QCOMPARE(f.edSearch->text(), QString("İ"));
  QCOMPARE(f.Ws().TeacherNo, 3);
  TypeText(f.edSearch, "s");
  QCOMPARE(f.edSearch->text(), QString("İS"));
  QTest::keyClick(f.edSearch, Qt::Key_Return);
  QVERIFY(!f.edSearch->isVisible());
  if (const QByteArray dir = qgetenv("DERSOVA_SHOT_DIR"); !dir.isEmpty())
    f.grab().save(QString::fromUtf8(dir) + "/puantaj.png");
}

// A right click moves the grid's framed cell; the workspace selection must follow it
// before the menu opens, or "Ek Ders Ver" acts on a teacher the user did not point at.
void PuantageFormTest::contextMenuActsOnClickedCell() {
  School s(3);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const int wed = s.Day(10, 9);
  const QModelIndex cell = f.TeacherDays->Model()->index(2, wed - f.Ws().period.p_x1);
  f.TeacherDays->scrollTo(cell);
  const QPoint at = f.TeacherDays->visualRect(cell).center();
  QTest::mousePress(f.TeacherDays->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(f.TeacherDays->viewport(), Qt::RightButton, {}, at);
  emit f.TeacherDays->customContextMenuRequested(at);
  QCOMPARE(f.Ws().TeacherNo, 3);
  QCOMPARE(f.Ws().dy_ix, wed);
  QVERIFY(f.GridMenu->isVisible());
  QVERIFY(f.GridMenu->actions().at(0)->isEnabled());
  f.GridMenu->hide();
}

// Tab never moves a grid's framed cell behind the workspace's back, and in "EK DERS
// VER" it leads from the list to "Sayısı": a choice, Tab, a count and Enter give the hours.
void PuantageFormTest::tabLeavesGridsAndLists() {
  School s(2);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const int wed = s.Day(10, 9);
  f.SelectCell(1, kFixedColumns + (wed - f.Ws().period.p_x1));
  f.TeacherDays->setFocus();
  QTest::keyClick(f.TeacherDays, Qt::Key_Tab);
  const QModelIndex framed = f.TeacherDays->currentIndex();
  QCOMPARE(framed.row() + 1, f.Ws().Row);
  QCOMPARE(framed.column() + kFixedColumns, f.Ws().Col);

  ModalScript script({[](QDialog* d) {
    auto* ek = qobject_cast<TEkDersForm*>(d);
    QVERIFY(ek);
    ek->List->setFocus();
    while (ek->List->item(ek->List->currentRow(), 0)->text() != "23") QTest::keyClick(ek->List, Qt::Key_Down);
    QTest::keyClick(ek->List, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ek->edCount));
    QTest::keyClicks(ek->edCount, "3");
    QTest::keyClick(ek->edCount, Qt::Key_Return);
  }});
  f.ExtraHours();
  QCOMPARE(int(s.T(1).Hour(wed, 18).Counts[22]), 3);
}

// Enter confirms "HAFTA KOPYALA" and "TATİL VER" (typing the holiday's name and
// pressing Enter gives it); it never moves the source week or flips the switches.
void PuantageFormTest::enterConfirmsCopyAndHoliday() {
  School s(1);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const int mon = s.Day(10, 14);
  SetHour(s.e, 1, mon - 7, 18, 23, 2);
  f.SelectCell(1, kFixedColumns + (mon - f.Ws().period.p_x1));
  QString source;
  {
    ModalScript copy({[&source](QDialog* d) {
      auto* c = qobject_cast<THaftaKopyalaForm*>(d);
      QVERIFY(c);
      source = c->lbSource->text();
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    }});
    f.CopyWeekCmd(false);
  }
  QCOMPARE(int(s.T(1).Hour(mon, 18).Counts[22]), 2);
  QVERIFY(source.startsWith(Q(DayToDate(TermDayToDate(s.io.TermBaseDate, mon - 7)))));

  for (Byte& paid : s.io.Options.HolidayKind(1).Paid) paid = 1;  // last choice: "Hiçbirini Kesme"
  const int day = s.Day(10, 16);
  f.SelectCell(1, kFixedColumns + (day - f.Ws().period.p_x1));
  ModalScript holiday({[](QDialog* d) {
    auto* h = qobject_cast<TTatilVerForm*>(d);
    QVERIFY(h);
    h->edName->setFocus();
    TypeText(h->edName, "ÖĞRETMENLER GÜNÜ");
    QTest::keyClick(h->edName, Qt::Key_Return);
  }});
  f.HolidayGiveCmd();
  QCOMPARE(int(s.T(1).Day(day).DayHoliday), 1);
  for (Byte paid : s.io.Options.HolidayKind(1).Paid) QCOMPARE(int(paid), 1);
}

// Scrolled to the bottom, the last teacher's row is whole in both parts of the grid
// and the names stay level with their figures: the day part's horizontal scroll bar
// must not make the two parts scroll differently.
void PuantageFormTest::namesStayBesideTheirRows() {
  School s(60);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  f.TeacherDays->verticalScrollBar()->setValue(f.TeacherDays->verticalScrollBar()->maximum());
  QApplication::processEvents();
  auto lastBottom = [&f](CellGrid* g) {
    return g->viewport()->mapTo(&f, g->visualRect(g->Model()->index(59, 0)).bottomLeft()).y();
  };
  QCOMPARE(lastBottom(f.TeacherFixed), lastBottom(f.TeacherDays));
  QVERIFY(f.TeacherDays->visualRect(f.TeacherDays->Model()->index(59, 0)).bottom() < f.TeacherDays->viewport()->height());
}

// After "Tatil Ver", "Tatil Sil" and the other buttons and dialogs the keys go to the
// grid the user came from: a digit typed next must not land in "Maaş Karşılığı".
void PuantageFormTest::focusReturnsToTheGrid() {
  School s(2);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  const int mon = s.Day(10, 14);
  f.SelectCell(1, kFixedColumns + (mon - f.Ws().period.p_x1));
  f.TeacherDays->setFocus();
  const int salary = s.T(1).Week(WeekOf(mon)).SalaryHours;
  {
    ModalScript script({[](QDialog* d) { qobject_cast<TTatilVerForm*>(d)->btnOk->click(); }});
    QTest::mouseClick(f.btnHolidayGive, Qt::LeftButton);
    QCOMPARE(script.Handled(), size_t(1));
  }
  QCOMPARE(int(s.T(1).Day(mon).DayHoliday), 1);
  QVERIFY(!f.btnHolidayGive->isEnabled());
  QTRY_COMPARE(f.focusWidget(), static_cast<QWidget*>(f.TeacherDays));
  QTest::mouseClick(f.btnHolidayRemove, Qt::LeftButton);
  QCOMPARE(int(s.T(1).Day(mon).DayHoliday), 0);
  QTRY_COMPARE(f.focusWidget(), static_cast<QWidget*>(f.TeacherDays));
  QTest::keyClick(f.focusWidget(), Qt::Key_7);  // opens the search, never edits the week
  QCOMPARE(int(s.T(1).Week(WeekOf(mon)).SalaryHours), salary);
  f.findChild<QLineEdit*>("edSearch")->hide();

  // From the week grid, back to the week grid.
  f.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.WeekGrid->setFocus();
  {
    ModalScript script({[](QDialog* d) { d->accept(); }});
    QTest::mouseClick(f.findChild<QPushButton*>("btnLock"), Qt::LeftButton);
  }
  QTRY_COMPARE(f.focusWidget(), static_cast<QWidget*>(f.WeekGrid));
}

// "TATİL VER" remembers the choice of its last "Tamam"; "İptal" changes nothing.
void PuantageFormTest::holidayChoiceStaysAfterCancel() {
  School s(1);
  for (Byte& paid : s.io.Options.HolidayKind(1).Paid) paid = 1;
  TTatilVerForm f;
  ModalScript cancel({[&](QDialog*) {
    f.btnCutAll->click();
    QCOMPARE(f.List->item(0, 2)->text(), QString("Kesinti Yap"));
    f.reject();
  }});
  QVERIFY(!f.Run(s.e, s.Day(10, 29)));
  for (Byte paid : s.io.Options.HolidayKind(1).Paid) QCOMPARE(int(paid), 1);
  QCOMPARE(s.io.Holidays.Count(), 0);
}

// The timesheet window and the timesheet view fit a 1366x768 screen with a taskbar,
// show their bottom rows (the F-key legend), and give extra room to the grids.
void PuantageFormTest::fitsASmallLaptopScreen() {
  School s(60);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  TPuanViewForm v(s.e);
  struct Window {
    QDialog* form;
    QWidget* grid;
    QWidget* bottom;
  } windows[] = {{&f, f.TeacherDays, f.findChild<QStatusBar*>()}, {&v, v.Days, v.btnClose}};
  for (const Window& w : windows) {
    QVERIFY(w.bottom);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    QVERIFY2(w.form->width() <= 1350 && w.form->height() <= 690, qPrintable(w.form->windowTitle()));
    QVERIFY(w.form->minimumSize() != w.form->maximumSize());  // resizable
    QVERIFY(w.bottom->isVisible());
    QVERIFY(w.bottom->mapTo(w.form, QPoint(0, w.bottom->height())).y() <= w.form->height());
    if (const QByteArray dir = qgetenv("DERSOVA_SHOT_DIR"); !dir.isEmpty())
      w.form->grab().save(QString::fromUtf8(dir) + "/" + w.form->objectName() + "_1366x768.png");
    const int gridHeight = w.grid->height();
    w.form->resize(w.form->width(), w.form->height() + 120);
    QTRY_VERIFY(w.grid->height() >= gridHeight + 100);
    w.form->hide();
  }
}

// Each day of the week panel stands level with the same day of the week grid, and the
// panel's week total below Sunday stays in view.
void PuantageFormTest::weekPanelRowsBesideWeekRows() {
  School s(3);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QCOMPARE(f.WeekPanel->Model()->rowCount(), f.WeekGrid->Model()->rowCount() + 1);
  auto rowRect = [&](CellGrid* g, int r) {
    const QRect v = g->visualRect(g->Model()->index(r, 0));
    return QRect(g->viewport()->mapTo(&f, v.topLeft()), v.size());
  };
  for (int r = 0; r < f.WeekGrid->Model()->rowCount(); ++r) {
    QCOMPARE(rowRect(f.WeekPanel, r).top(), rowRect(f.WeekGrid, r).top());
    QCOMPARE(rowRect(f.WeekPanel, r).height(), rowRect(f.WeekGrid, r).height());
  }
  // Columns enough for the panel's scroll bar: it must not cover the total.
  const int rows = f.WeekPanel->Model()->rowCount();
  f.WeekPanel->Model()->Set(rows, 12, 0, [](int, int) { return GridCell{}; });
  for (int c = 0; c < 12; ++c) f.WeekPanel->setColumnWidth(c, 42);
  QApplication::processEvents();
  QVERIFY(f.WeekPanel->horizontalScrollBar()->isVisible());
  const QRect v = f.WeekPanel->visualRect(f.WeekPanel->Model()->index(rows - 1, 0));
  QVERIFY(f.WeekPanel->viewport()->rect().contains(v));
}

// Made as small as it goes, the window still shows every caption whole and every
// hour of the week grid, and even then it is no larger than a 1366x768 screen.
void PuantageFormTest::shrunkWindowShowsEverything() {
  School s(60);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  const QSize least = f.minimumSize();
  QVERIFY2(least.width() <= 1350 && least.height() <= 690,
           qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));
  for (const QSize small : {QSize(400, 300), QSize(least.width(), 2000), QSize(2000, least.height())}) {
    f.resize(small);
    QApplication::processEvents();
    const QString at = QString("%1x%2").arg(f.width()).arg(f.height());
    for (QWidget* w : f.findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                               qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
        continue;
      const QString what = at + " " + w->objectName() + " " + w->property("text").toString();
      QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(what));
      const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
      QVERIFY2(f.rect().contains(r), qPrintable(what));
    }
    // Hour 18 and Sunday lie inside the week grid's view.
    const QRect last = f.WeekGrid->visualRect(f.WeekGrid->Model()->index(6, 18));
    QVERIFY2(f.WeekGrid->viewport()->rect().contains(last), qPrintable(at));
    const QRect grid(f.WeekGrid->mapTo(&f, QPoint(0, 0)), f.WeekGrid->size());
    QVERIFY2(f.rect().contains(grid), qPrintable(at));
    QVERIFY2(f.TeacherDays->viewport()->height() >= 3 * f.TeacherDays->rowHeight(0), qPrintable(at));
  }
  // A window manager that ignores the least size: the window scrolls to every part.
  auto* scroll = f.findChild<QScrollArea*>("PageScroll");
  QVERIFY(scroll);
  QVERIFY(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible());
  f.setMinimumSize(0, 0);
  f.resize(800, 300);
  QApplication::processEvents();
  QVERIFY(scroll->horizontalScrollBar()->isVisible() && scroll->verticalScrollBar()->isVisible());
  const QList<QWidget*> far = {f.WeekGrid, f.WeekPanel, f.btnProgramAll, f.findChild<QWidget*>("btnClose"),
                               f.findChild<QWidget*>("btnMonth"), f.findChild<QStatusBar*>()->findChildren<QLabel*>().last()};
  for (QWidget* w : far) {
    scroll->ensureWidgetVisible(w, 0, 0);
    QApplication::processEvents();
    const QRect r(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size());
    QVERIFY2(scroll->viewport()->rect().contains(r), qPrintable(w->objectName() + w->property("text").toString()));
  }
}

// An hour typed and taken back with Ctrl+Z: the grid and the saved file are as before, the
// history lists both steps, and Ctrl+Y puts the hour back.
void PuantageFormTest::undoTakesAnHourBackAndHistoryListsIt() {
  School s(2);
  TPuantageForm f(s.e);
  QVERIFY(f.Prepare());
  s.io.SaveAll();
  const auto teacherFile = s.io.TermFile("teacher.fr2");
  const std::string before = ReadWholeFile(teacherFile);
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  const int mon = s.Day(10, 7);
  f.SelectCell(1, kFixedColumns + (mon - f.Ws().period.p_x1));
  f.WeekGrid->setFocus();
  auto shownCell = [&] { return f.WeekGrid->Model()->data(f.WeekGrid->Model()->index(0, 2), Qt::DisplayRole); };
  const QVariant empty = shownCell();
  WeekKey(f, 1, 2, Qt::Key_F9);
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[0]), 1);
  QVERIFY(shownCell() != empty);
  QTest::keyClick(f.WeekGrid, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[0]), 0);
  QCOMPARE(shownCell(), empty);
  QVERIFY(ReadWholeFile(teacherFile) == before);
  QTest::keyClick(f.WeekGrid, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[0]), 1);
  QTest::keyClick(f.WeekGrid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
  QCOMPARE(int(s.T(1).Hour(mon, 2).Counts[0]), 1);

  QStringList shown;
  QTimer::singleShot(0, &f, [&] {
    auto* d = f.findChild<QDialog*>("HistoryDialog");
    QVERIFY(d);
    auto* tree = d->findChild<QTreeWidget*>("HistoryTree");
    if (qEnvironmentVariableIsSet("DERSOVA_SHOT_DIR")) {
      d->grab().save(qEnvironmentVariable("DERSOVA_SHOT_DIR") + "/history-dialog.png");
      f.grab().save(qEnvironmentVariable("DERSOVA_SHOT_DIR") + "/timesheet-window.png");
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      shown << tree->topLevelItem(i)->text(0);
      for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k) shown << tree->topLevelItem(i)->child(k)->text(0);
    }
    d->accept();
  });
  f.findChild<QPushButton*>("btnHistory")->click();
  const QString all = shown.join("\n");
  // Newest first: the redo, the undo, the typing.
  QVERIFY2(shown.size() >= 3, qPrintable(all));
  QVERIFY2(shown[0].contains("Yinele: Saat Girişi"), qPrintable(all));
  QVERIFY2(all.contains("Geri Al: Saat Girişi"), qPrintable(all));
  QVERIFY2(all.indexOf("Geri Al: Saat Girişi") < all.lastIndexOf("  Saat Girişi"), qPrintable(all));
  QVERIFY2(all.contains("07.10.2024 Pazartesi, 2. saat, "), qPrintable(all));
  QVERIFY2(all.contains(": 0 → 1"), qPrintable(all));
}

QTEST_MAIN(PuantageFormTest)
#include "PuantageFormTest.moc"
