// The export dialogs as a user meets them: from the view's "Yazdır", "KBS" and
// "Öğretmen Bildirimi" and the approval dialog, through the save dialog to
// "Aktarma Tamamlandı"; "PDF olarak kaydet" beside "Excel'e Aktar" in each.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <fstream>

#include "FormTestUtil.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "refdata/Tckn.h"
#include "reports/Statement.h"
#include "reports/forms/AbsenceBookForms.h"
#include "reports/forms/ReportForms.h"
#include "reports/forms/ExportFrameForm.h"
#include "sheets/WorkbookReader.h"
#include "widgets/CellGrid.h"
#include "widgets/QtText.h"
#include "workspace/Workspace.h"
#include "workspace/forms/PuanViewForm.h"

using namespace dersova;
using namespace formtest;

namespace {

using School = test::OctoberSchool;

// A teacher's October, calculated as the workspace calculates it, with a valid identity
// number: a month the check before writing finds nothing in.
void Lessons(School& s, int t) {
  // Adding t gives each teacher a distinct base (teacher 1 gets 123456781, teacher 2 gets
  // 123456782), and CompleteTckn turns that base into the full identity number stored on the
  // teacher.
  s.T(t).Id.Set(CompleteTckn(std::to_string(123456780 + t)));
  // Only days whose DayWeekday is 5 or less get lessons, each with hours 1 to 5, so a teacher has
  // five hours on every such October day and none on the others.
  for (int d = s.Day(10, 1); d <= s.Day(10, 31); ++d)
    if (DayWeekday(d) <= 5)
      for (int h = 1; h <= 5; ++h) SetHour(s.e, t, d, h, 1, 1);
  s.e.RecalcWeeks = 5;
  // The recalculation starts from 30 September, the day before the first lesson set above, after
  // RecalcWeeks is in place.
  s.e.Calc.RecalculateAll(s.Day(9, 30));
}

// Messages come either as a QMessageBox or as a dialog holding a QPlainTextEdit, and both are read
// as their text. A dialog of neither kind gives an empty string, which then fails every comparison
// against the expected message.
QString MessageText(QDialog* d) {
  if (auto* box = qobject_cast<QMessageBox*>(d)) return box->text();
  if (auto* memo = d->findChild<QPlainTextEdit*>()) return memo->toPlainText();
  return {};
}

// A shot of the dialog for a human to look at, when DERSOVA_SHOT_DIR is set.
void Shot(QWidget* w, const char* name) {
  // Unset and empty are treated alike: no image is saved and the caller goes on.
  const QString dir = qEnvironmentVariable("DERSOVA_SHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

// Pages of a statement workbook: the cells in column A that hold its title.
int StatementPages(const QString& path) {
  // The workbook is opened from the path as converted by S.
  const Workbook w = OpenWorkbook(S(path));
  int pages = 0;
  // A cell counts when its column is 1 and its text equals kStatementTitle; the bool adds 0 or 1.
  // A workbook holding two statements has the title twice in column A and gives 2.
  for (const auto& [at, text] : w.Cells()) pages += at.second == 1 && text == kStatementTitle;
  return pages;
}

// A stand-in for LibreOffice that writes a small PDF where it is told to, so the
// windows' PDF path runs in a second; its own tests use the real one.
struct FakeOffice {
  // The shell script lives in the given folder and is named soffice, so one folder per school
  // holds it.
  fs::path script;
  explicit FakeOffice(const fs::path& dir) : script(dir / "soffice") {
    // The script takes the argument after --outdir as the output folder and any other argument as
    // the source. It writes one line to that folder under the source's base name with .pdf, so
    // ".../x.xlsx" with "--outdir /d" gives "/d/x.pdf". printf turns %% into %, so the line reads
    // "%PDF-1.4 sahte".
    std::ofstream(script) << "#!/bin/sh\nout=.; src=\n"
                             "while [ $# -gt 0 ]; do case \"$1\" in --outdir) out=\"$2\"; shift;; *) src=\"$1\";; esac; shift; done\n"
                             "b=$(basename \"$src\"); printf '%%PDF-1.4 sahte\\n' > \"$out/${b%.*}.pdf\"\n";
    // Without execute permission the script could not be run as a program.
    fs::permissions(script, fs::perms::owner_all);
    // The environment variable points the program at the script for as long as this object lives.
    qputenv("DERSOVA_SOFFICE", QByteArray::fromStdString(script.string()));
  }
  // Unsetting on destruction means the next window's first phase starts with the variable unset,
  // as it expects.
  ~FakeOffice() { qunsetenv("DERSOVA_SOFFICE"); }
};

}  // namespace

class ReportFormsTest : public QObject {
  Q_OBJECT
 private slots:
  void printFromTheView();
  void cancelWritesNothing();
  void kbsFromTheView();
  void approvalRefusesABadDate();
  void statementOfTheSelectedOrTheListed();
  void pdfBesideExcelInEveryExportWindow();
};

// Export paths come from ExportPathHook rather than a save dialog, and ModalScript answers the
// dialogs in the order they open. Here that is the print dialog first and the completion message
// second.
void ReportFormsTest::printFromTheView() {
  School s(2);
  Lessons(s, 1);
  Lessons(s, 2);
  Workspace ws(s.e);
  QVERIFY(ws.Open());
  TPuanViewForm view(s.e);
  // The view's report buttons are wired here, and the clicks below rely on it.
  ConnectReports(&view, nullptr, s.e);
  QVERIFY(view.Prepare(ws));
  const QString path = QString::fromStdString((s.Dir() / "puantaj.xlsx").string());
  QString filters;
  // The hook captures locals by reference, so it is reset to nullptr once the click returns; left
  // in place it would outlive them.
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
                        // The export runs inside this click, and the completion message is
                        // answered by the second handler before the click returns. That is why the
                        // lines below see the state after the export.
                        d->findChild<QPushButton*>("btnExcel")->click();
                        // Once the export has ended, the progress bar must be hidden again and the
                        // Excel button enabled again.
                        barHidden = d->findChild<QProgressBar*>("Progress")->isHidden();
                        buttonBack = d->findChild<QPushButton*>("btnExcel")->isEnabled();
                      },
                      [&](QDialog* d) {
                        done = MessageText(d);
                        // Wide enough for its title and its text, not Qt's narrowest box.
                        const QFontMetrics fm(d->font());
                        // The dialog must be 120 pixels wider than its title and 80 wider than its
                        // text, measured in its own font.
                        QVERIFY(d->width() >= fm.horizontalAdvance(d->windowTitle()) + 120);
                        QVERIFY(d->width() >= fm.horizontalAdvance(done) + 80);
                        Shot(d, "aktarma_tamamlandi");
                        d->accept();
                      }});
  view.btnPrint->click();
  ExportPathHook = nullptr;
  // The filter string pairs a description with a pattern, separated by "|".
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
  // An empty path from the hook is taken as a cancelled save dialog.
  ExportPathHook = [](const QString&) { return QString(); };
  ModalScript script({[&](QDialog* d) { d->findChild<QPushButton*>("btnExcel")->click(); }});
  print.Run(TimesheetInput{{1}, {{1}}, {1}, s.Day(10, 1), s.Day(10, 31), false});
  ExportPathHook = nullptr;
  // Only the print dialog itself was seen, so cancelling produced no message.
  QCOMPARE(script.Seen().size(), size_t(1));  // no message, no other dialog
  // Every entry in the school folder is checked, and none may be an .xlsx file.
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

// 31.02.2024 is not a calendar date, so the first click must be refused before any save dialog is
// asked for. The refusal is the second dialog and is answered inside that click; the second click,
// with 07.10.2024, reaches the hook and the third dialog.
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

// All three teachers have lessons, but teacher 3's personel value of 3 keeps him off the view's
// list. "Listed" therefore means two of three teachers and two pages, while "selected" means one.
void ReportFormsTest::statementOfTheSelectedOrTheListed() {
  School s(3);
  for (int t = 1; t <= 3; ++t) {
    s.T(t).personel = 1;
    Lessons(s, t);
  }
  s.T(3).personel = 3;  // "Görevli": the view's first filters leave him out
  Workspace ws(s.e);
  QVERIFY(ws.Open());
  // Recalculating and rebuilding after the personel changes makes the lists reflect them before
  // the view is prepared.
  ws.RecalculateAll();
  ws.RebuildLists();
  TPuanViewForm view(s.e);
  ConnectReports(&view, nullptr, s.e);
  QVERIFY(view.Prepare(ws));
  QCOMPARE(view.View().rows, (std::vector<int>{1, 2}));
  // Selecting a cell in row 1, the second listed row, must select teacher 2.
  view.Days->setCurrentIndex(view.Days->model()->index(1, 3));
  QCOMPARE(view.SelectedTeacher(), 2);
  Shot(&view, "puantaj_gorunumu");
  const QString one = QString::fromStdString((s.Dir() / "bildirim.xlsx").string());
  const QString all = QString::fromStdString((s.Dir() / "hepsi.xlsx").string());
  QString target = one;
  // target is captured by reference, so changing it between the two clicks sends the second export
  // to hepsi.xlsx.
  ExportPathHook = [&](const QString&) { return target; };
  QString selectedText, listedText, done;
  bool selectedChecked = false;
  // One handler serves both completion messages, and done keeps the text of the later one.
  auto accept = [&](QDialog* d) {
    done = MessageText(d);
    d->accept();
  };
  ModalScript script({[&](QDialog* d) {
                        QCOMPARE(d->windowTitle(), QString("ÖĞRETMEN EK DERS BİLDİRİMİ"));
                        QVERIFY(d->width() <= 1366 && d->height() <= 768);
                        Shot(d, "ogretmen_bildirimi");
                        auto* selected = d->findChild<QRadioButton*>("rbSelected");
                        selectedText = selected->text();
                        selectedChecked = selected->isChecked();
                        listedText = d->findChild<QRadioButton*>("rbListed")->text();
                        d->findChild<QPushButton*>("btnExcel")->click();
                        target = all;
                        d->findChild<QRadioButton*>("rbListed")->setChecked(true);
                        d->findChild<QPushButton*>("btnExcel")->click();
                      },
                      accept, accept});
  view.btnStatement->click();
  ExportPathHook = nullptr;
  QCOMPARE(selectedText, QString("Seçili öğretmen: ÖĞRETMEN 2"));
  QVERIFY(selectedChecked);
  // The count as the view has it: listed of those with hours in the month.
  QCOMPARE(listedText, QString("Listedeki bütün öğretmenler (2 / 3 öğretmen)"));
  QCOMPARE(done, QString("Aktarma Tamamlandı"));
  QCOMPARE(StatementPages(one), 1);
  QCOMPARE(StatementPages(all), 2);
  // The selected teacher's name is expected in the cell read with 8 and 3 in bildirim.xlsx.
  QCOMPARE(QString::fromStdString(OpenWorkbook(S(one)).ReadCell(8, 3)), QString("ÖĞRETMEN 2"));
}

// Each export window is run twice. First the LibreOffice path points at a missing file and the
// window must refuse before asking for a path. Then FakeOffice is in place and the PDF must be
// written where the hook says.
void ReportFormsTest::pdfBesideExcelInEveryExportWindow() {
  School s(2);
  Lessons(s, 1);
  Lessons(s, 2);
  const TimesheetInput in{{1, 2}, {{1}, {1}}, {1}, s.Day(10, 1), s.Day(10, 31), false};
  TPuanPrintForm print(s.e);
  TKbsExportForm kbs(s.e);
  TPayApprovalForm approval(s.e);
  TStatementForm statement(s.e);
  TDevamsizlikDefteriForm month(s.e);
  TYillikDevamsizlikForm year(s.e);
  struct Window {
    QDialog* dialog;
    const char* action;  // the Excel button the PDF one stands beside
    std::function<void()> run;
  };
  // Each run opens its dialog modally. The approval form gets its date from the edDate step in the
  // handlers, which is skipped in windows without that field.
  const std::vector<Window> windows = {
      {&print, "btnExcel", [&] { print.Run(in); }},
      {&kbs, "btnExport", [&] { kbs.Run({1, 2}, in.F, in.L); }},
      {&approval, "btnExcel", [&] { approval.Run({1, 2}); }},
      {&statement, "btnExcel", [&] { statement.Run(in, 1, 2); }},
      {&month, "btnExcel", [&] { month.Open(MakeDate(2024, 10, 1)); }},
      {&year, "btnExcel", [&] { year.Open(1); }},
  };
  for (const Window& w : windows) {
    // The object name serves both as the PDF's file name and as the label in failure messages.
    const QString name = w.dialog->objectName();
    auto* pdf = w.dialog->findChild<QPushButton*>("btnPdf");
    auto* excel = w.dialog->findChild<QPushButton*>(w.action);
    QVERIFY2(pdf && excel, qPrintable(name));
    QCOMPARE(pdf->text(), QString("PDF olarak kaydet"));
    const QString path = QString::fromStdString((s.Dir() / (S(name) + ".pdf")).string());
    // Without LibreOffice: said at once, no file asked for, nothing written.
    qputenv("DERSOVA_SOFFICE", QByteArray::fromStdString((s.Dir() / "yok" / "soffice").string()));
    int asked = 0;
    QString refusal;
    ExportPathHook = [&](const QString&) {
      ++asked;
      return path;
    };
    {
      ModalScript script({[&](QDialog* d) {
                            if (auto* date = d->findChild<QLineEdit*>("edDate")) date->setText("07.10.2024");
                            Shot(d, qPrintable("pdf_" + name));
                            auto* b = d->findChild<QPushButton*>("btnPdf");
                            auto* e = d->findChild<QPushButton*>(w.action);
                            // Beside it, on its row.
                            QVERIFY(qAbs(b->geometry().center().y() - e->geometry().center().y()) < 4);
                            QVERIFY(b->geometry().left() > e->geometry().left());
                            b->click();
                          },
                          [&](QDialog* d) {
                            refusal = MessageText(d);
                            d->accept();
                          }});
      w.run();
    }
    qunsetenv("DERSOVA_SOFFICE");
    QVERIFY2(refusal.contains("LibreOffice"), qPrintable(name + ": " + refusal));
    // A hook count of zero shows the refusal came before any file was asked for.
    QCOMPARE(asked, 0);
    QVERIFY(!QFileInfo::exists(path));
    // With it: the save dialog offers PDF and the pages are written.
    FakeOffice office(s.Dir());
    QString filters, done;
    ExportPathHook = [&](const QString& f) {
      filters = f;
      return path;
    };
    {
      ModalScript script({[&](QDialog* d) {
                            if (auto* date = d->findChild<QLineEdit*>("edDate")) date->setText("07.10.2024");
                            d->findChild<QPushButton*>("btnPdf")->click();
                          },
                          [&](QDialog* d) {
                            done = MessageText(d);
                            d->accept();
                          }});
      w.run();
    }
    ExportPathHook = nullptr;
    QCOMPARE(filters, QString("PDF|*.pdf"));
    QVERIFY2(done == "Aktarma Tamamlandı", qPrintable(name + ": " + done));
    // The first line of the file at the chosen path must be the one the script prints.
    std::ifstream written(S(path));
    std::string head;
    std::getline(written, head);
    QCOMPARE(QString::fromStdString(head), QString("%PDF-1.4 sahte"));
  }
}

// QTEST_MAIN supplies main and runs the private slots in declaration order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ReportFormsTest)
#include "ReportFormsTest.moc"
