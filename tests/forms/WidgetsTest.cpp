// Shared widgets: the grid painter, "UYARI" and the key filters.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FormTestUtil.h"
#include "store/Calendar.h"
#include "store/Lists.h"
#include "widgets/KeyFilters.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

using namespace dersova;
using namespace formtest;

namespace {

// Returns the colour of one pixel of a grabbed image, in that widget's coordinates.
QColor Pixel(const QImage& img, QPoint p) { return img.pixelColor(p); }

}  // namespace

// The four slots are run by QTEST_MAIN below, each with its own widgets.
class WidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  void gridPaintsHeaderDataAndTheThreeSelectionStates();
  void emptyListShowsOneEmptyRow();
  void warningEnterIsTamamAndEscIsIptal();
  void keyFiltersFollowTheTypingRules();
};

// Two month records with September dates fill a months view. Rows is indexed from 1, so Rows[1]
// and Rows[2] give grid rows 0 and 1.
void WidgetsTest::gridPaintsHeaderDataAndTheThreeSelectionStates() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  for (const char* name : {"EYLÜL", "EKİM"}) {
    MonthType m{};
    NewRecord(io.Months, m);
    m.Name.Set(name);
    m.pl_d1[0] = MakeDate(2026, 9, 1);
    m.pl_d2[0] = MakeDate(2026, 9, 30);
    io.Months.AddRecord(m);
  }
  TViewObj v;
  v.ViewKind = kViewMonths;
  v.Headers = HeaderSet(kViewMonths);
  // The four column kinds show, among others, the name in column 1 and the start date as
  // dd.mm.yyyy in column 2 ("01.09.2026").
  v.ColKinds = {0, 1, 2, 3};
  v.RowCount = 2;
  v.Rows[1] = io.Months[0].No;
  v.Rows[2] = io.Months[1].No;

  QWidget host;
  // A second focusable field in the same window, used later to move focus off the grid.
  QLineEdit other(&host);
  ViewGrid grid(&host);
  grid.setGeometry(0, 30, 400, 120);
  grid.SetView(&v, &io, 4);
  for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, 90);
  host.resize(400, 160);
  host.show();
  QVERIFY(QTest::qWaitForWindowExposed(&host));
  // Focus checks need an active window, so the test waits for activation before setting focus.
  host.activateWindow();  // focus needs the active window (no window manager gives it under Xvfb)
  QVERIFY(QTest::qWaitForWindowActive(&host));

  QCOMPARE(grid.model()->rowCount(), 2);
  QCOMPARE(grid.model()->index(0, 1).data().toString(), QString("EYLÜL"));
  QCOMPARE(grid.model()->index(1, 2).data().toString(), QString("01.09.2026"));
  QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QString("Baş.Tar."));

  grid.SetCurrentGridRow(1);
  grid.setFocus();
  QTRY_VERIFY(grid.hasFocus());
  const int rowH = grid.rowHeight(0);
  auto shot = [&] { return grid.grab().toImage(); };
  const QPoint header(2, 3);  // inside column 0 of the header, left of any text
  // Sample points 60 pixels into the viewport, a few pixels above the middle of rows 0 and 1,
  // where no cell text is expected.
  const QPoint row1(grid.viewport()->x() + 60, grid.viewport()->y() + rowH / 2 - 4);
  const QPoint row2(grid.viewport()->x() + 60, grid.viewport()->y() + rowH + rowH / 2 - 4);
  QImage img = shot();
  if (qEnvironmentVariableIsSet("DERSOVA_SHOT_DIR"))  // for looking at it
    host.grab().save(qEnvironmentVariable("DERSOVA_SHOT_DIR") + "/grid.png");
  // A selected row is painted in one of two colours: blue while the grid has focus, white once
  // focus is elsewhere. An unselected row is silver and the header sky blue.
  QCOMPARE(Pixel(img, header), ColorOf(kColorSkyBlue));
  QCOMPARE(Pixel(img, row1), ColorOf(kColorBlue));    // selected, grid focused
  QCOMPARE(Pixel(img, row2), ColorOf(kColorSilver));  // not selected
  other.setFocus();
  QTRY_VERIFY(!grid.hasFocus());
  img = shot();
  QCOMPARE(Pixel(img, row1), ColorOf(kColorWhite));  // selected, focus elsewhere
}

// With RowCount 0 the model still reports GridRowCount(0) - 1 rows, with empty cells, while the
// headers still come from the view's header set.
void WidgetsTest::emptyListShowsOneEmptyRow() {
  TempDrive drive;
  TIOObj io(drive.path());
  io.OpenTerm(MakeDate(2026, 9, 5));
  TViewObj v;
  v.ViewKind = kViewTeachers;
  v.Headers = HeaderSet(kViewTeachers);
  v.ColKinds = {0, 2, 1};
  ViewGrid grid;
  grid.SetView(&v, &io, 3);
  QCOMPARE(grid.model()->rowCount(), GridRowCount(0) - 1);
  QCOMPARE(grid.model()->index(0, 1).data().toString(), QString());
  QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("Adı Soyadı"));
}

void WidgetsTest::warningEnterIsTamamAndEscIsIptal() {
  // WarningForm() returns one dialog by reference; AskWarning and ShowWarning both show it, and
  // its fixed size is 285x250.
  TWarningForm& f = WarningForm();
  QCOMPARE(f.size(), QSize(285, 250));
  {
    // Return acts as Tamam, so AskWarning returns true; Escape acts as İptal and returns false.
    ModalScript s({[&](QDialog*) { QTest::keyClick(&f, Qt::Key_Return); }});
    QVERIFY(AskWarning("Bu kayıt silinecek !"));
    QCOMPARE(f.TextArea()->toPlainText(), QString("Bu kayıt silinecek !"));
  }
  {
    ModalScript s({[&](QDialog*) { QTest::keyClick(&f, Qt::Key_Escape); }});
    QVERIFY(!AskWarning("Bu kayıt silinecek !"));
  }
  {
    // ShowWarning: only "Tamam" is usable, so Esc leaves the dialog open.
    bool stillOpen = false;
    // In ShowWarning İptal is disabled, so Escape leaves the dialog visible; only Enter closes it.
    ModalScript s({[&](QDialog*) {
      QVERIFY(!f.CancelButton()->isEnabled());
      QTest::keyClick(&f, Qt::Key_Escape);
      stillOpen = f.isVisible();
      QTest::keyClick(&f, Qt::Key_Enter);
    }});
    ShowWarning("Geri alma işlemi tamamlanmıştır.");
    QVERIFY(stillOpen);
    QCOMPARE(f.TextArea()->toPlainText(), QString("Geri alma işlemi tamamlanmıştır."));
  }
}

// Three key filters: digits only drops letters, dots and spaces but keeps Backspace; date keys let
// through only digits and dots; Turkish upper maps i to İ and ı to I, and leaves capitals, digits
// and the dash unchanged.
void WidgetsTest::keyFiltersFollowTheTypingRules() {
  QLineEdit digits, date, upper;
  InstallDigitsOnly(&digits);
  InstallDateKeys(&date);
  InstallTurkishUpper(&upper);
  TypeText(&digits, "12a.3 4");
  QCOMPARE(digits.text(), QString("1234"));
  QTest::keyClick(&digits, Qt::Key_Backspace);
  QCOMPARE(digits.text(), QString("123"));
  TypeText(&date, "05.09x.2025");
  QCOMPARE(date.text(), QString("05.09.2025"));
  TypeText(&upper, "ismail ılgın çöğüş IQ-7");
  QCOMPARE(upper.text(), QString("İSMAİL ILGIN ÇÖĞÜŞ IQ-7"));
}

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
