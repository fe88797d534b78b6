// "ÖĞRETMEN EK DERS BİLDİRİMİ": a page per teacher with the timesheet's own numbers,
// checked in the model on a small school and, on a generated 60-teacher school, read
// back by openpyxl against the monthly timesheet workbook and printed by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "GeneratedSchool.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "reports/Statement.h"
#include "sheets/Office.h"
#include "store/TermCalendar.h"
#include "workspace/PuanView.h"
#include "workspace/Workspace.h"

using namespace dersova;
using dersova::test::OctoberSchool;
namespace fs = std::filesystem;

namespace {

const Cell& At(const WorkbookWriter& w, int r, int c) { return w.Active().At(r, c); }
std::string Text(const WorkbookWriter& w, int r, int c) { return At(w, r, c).text; }
// Any non-number cell, blank included, reads as 0, so empty day cells compare equal to zero hours.
long long Number(const WorkbookWriter& w, int r, int c) {
  return At(w, r, c).type == CellType::Number ? static_cast<long long>(At(w, r, c).number) : 0;
}
// The first row from `from` on whose column-A text is `text`; 0 for none.
int RowOf(const WorkbookWriter& w, int from, const std::string& text) {
  // Rows start at 1, so 0 can mean "not found". Callers search from an earlier find, so each hit
  // lands inside the intended page.
  for (int r = from; r <= w.Active().LastRow(); ++r)
    if (Text(w, r, 1) == text) return r;
  return 0;
}
// Upper-left columns of the cells of row r from column `from` on (a merge counts once).
std::vector<int> CellStarts(const WorkbookWriter& w, int r, int from) {
  // For each column, the merge covering (r, c), or the single cell, is taken. Its first column
  // counts only if the merge also begins on row r, and c then jumps to its right edge. With D5:F5
  // merged and G5 alone, row 5 from column 4 gives {4, 7}; a merge D4:D5 is skipped on row 5.
  std::vector<int> cols;
  for (int c = from; c <= w.Active().LastColumn(); ++c) {
    const Range m = w.MergeAt(r, c).value_or(CellRange(r, c));
    if (m.c1 == c && m.r1 == r) cols.push_back(c);
    c = m.c2;
  }
  return cols;
}
double Height(const WorkbookWriter& w, int r1, int r2) {
  double h = 0;
  for (int r = r1; r <= r2; ++r) h += w.RowHeight(r);
  return h;
}
// What an A4 portrait page of the statement holds, at the sheet's print scale.
double PageRoom(const WorkbookWriter& w) {
  const Sheet& s = w.Active();
  // A printScale of 0 means full size, factor 1. Rows are measured unscaled, so 841.89, the A4
  // height in points, less the margins is divided by the scale. With margins of 36 each, that is
  // 769.89 at full size and 1539.78 at scale 50.
  const double scale = s.printScale ? s.printScale / 100.0 : 1;
  return (841.89 - *s.marginTop - *s.marginBottom) / scale;
}

struct Statement : ::testing::Test {
  OctoberSchool s{0};
  int a = s.AddTeacher("ŞULE İNCE");
  int b = s.AddTeacher("MEHMET ÖZ");
  // The number the holiday record gets when the constructor adds it.
  int holiday = 0;
  ExportProgress none;

  Statement() {
    s.T(a).Id.Set("12345678901");
    s.T(a).Branch.Set("MATEMATİK");
    // Both teachers get personel set to 1 and five hours on each October day whose DayWeekday is
    // at most 5.
    for (int t : {a, b}) {
      s.T(t).personel = 1;
      for (int d = s.Day(10, 1); d <= s.Day(10, 31); ++d)
        if (DayWeekday(d) <= 5)
          for (int h = 1; h <= 5; ++h) SetHour(s.e, t, d, h, 1, 1);
    }
    SetHour(s.e, b, s.Day(10, 9), 9, 23, 2);  // a duty: a second definition line
    // A holiday record for 29 October with every hr entry set to 1. The number it is added under
    // marks that day for both teachers.
    HolType r;
    NewRecord(s.io.Holidays, r);
    r.ix = s.Day(10, 29);
    r.name.Set("CUMHURİYET BAYRAMI");
    std::fill(std::begin(r.hr), std::end(r.hr), 1);
    holiday = s.io.Holidays.AddRecord(r).no;
    for (int t : {a, b}) SetDayHoliday(s.e, t, r.ix, holiday);
    SetDayAbsence(s.e, a, s.Day(10, 15), 5);       // "Rapor"
    SetHourAbsence(s.e, b, s.Day(10, 8), 2, 3);    // "İzin", one hour
    // The approver's name and title, which every page must carry.
    s.io.Options.Signer1Line1.Set("AYŞE DEMİR");
    s.io.Options.Signer1Line2.Set("Okul Müdürü");
    // Opened and recalculated only after every edit above.
    Workspace ws(s.e);
    EXPECT_TRUE(ws.Open());
    ws.RecalculateAll();
  }
  TimesheetInput Input() {
    TimesheetInput in;
    // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
    // returning void.
    EXPECT_TRUE(ViewInputForMonth(s.e, in));
    return in;
  }
};

TEST_F(Statement, OnePagePerTeacherWithTheTimesheetsNumbers) {
  const TimesheetInput in = Input();
  // The view lists a before b, and the pages follow that order.
  ASSERT_EQ(in.teachers, (std::vector<int>{a, b}));
  WorkbookWriter w;
  BuildStatement(w, s.e, in, none);
  const Sheet& sheet = w.Active();

  // Two pages, the break right after the first page's last line and nowhere else.
  const int title1 = RowOf(w, 1, kStatementTitle), title2 = RowOf(w, title1 + 1, kStatementTitle);
  // Exactly two titles: a third search past the second must find nothing.
  ASSERT_GT(title1, 0);
  ASSERT_GT(title2, 0);
  EXPECT_EQ(RowOf(w, title2 + 1, kStatementTitle), 0);
  // The first "İmza" in column A after the first title closes page one, and the only break must be
  // the row right after it.
  const int end1 = RowOf(w, title1, "İmza");
  ASSERT_GT(end1, 0);
  ASSERT_LT(end1, title2);
  EXPECT_EQ(sheet.pageBreaks, (std::vector<int>{end1 + 1}));
  // Each page's rows, taken at the sheet's scale, must fit the printable height.
  EXPECT_LE(Height(w, 1, end1), PageRoom(w));
  EXPECT_LE(Height(w, end1 + 1, sheet.LastRow()), PageRoom(w));
  EXPECT_EQ(sheet.printScale, 0) << "a month of 31 days fits the page as it is";
  EXPECT_FALSE(sheet.landscape);

  for (int p = 0; p < 2; ++p) {
    const int t = in.teachers[p];
    const int title = p == 0 ? title1 : title2;
    const int end = p == 0 ? end1 : sheet.LastRow();
    SCOPED_TRACE(s.T(t).Name.Get());
    // Who, on the page.
    EXPECT_EQ(Text(w, title + 3, 1), "Adı Soyadı");
    EXPECT_EQ(Text(w, title + 3, 3), s.T(t).Name.Get());
    // The days against the lines, and their totals: the month as the view and the timesheet read it.
    const TeacherMonth month = ReadTeacherMonth(s.e, t, in.rowLists[p], in.columns, in.F, in.L);
    // The month is read again through ReadTeacherMonth with the page's own row list and columns,
    // independently of the statement. One cell starts per line, from column D on.
    const int head = RowOf(w, title, "Tarih");
    const std::vector<int> cols = CellStarts(w, head, 4);
    ASSERT_EQ(cols.size(), month.lines.size());
    // The table is the heading row, one row per day, then the total. For 1–31 October, L - F = 30:
    // day d sits at head + 1 + d - F, 31 October at head + 31, and "Ay Toplamı" at head + 32.
    ASSERT_EQ(RowOf(w, head, "Ay Toplamı"), head + in.L - in.F + 2);
    for (size_t j = 0; j < cols.size(); ++j) {
      const PayDefEntry& def = s.io.Options.PayDef(month.lines[j].def);
      // The heading only has to contain the long name of the line's pay definition.
      EXPECT_NE(Text(w, head, cols[j]).find(def.LongName.Get()), std::string::npos);
      long long sum = 0;
      for (int d = in.F; d <= in.L; ++d) {
        EXPECT_EQ(Number(w, head + 1 + d - in.F, cols[j]), month.lines[j].hours[d - in.F]);
        sum += Number(w, head + 1 + d - in.F, cols[j]);
      }
      EXPECT_EQ(Number(w, head + in.L - in.F + 2, cols[j]), month.lines[j].total);
      // The total must equal both the model's total and the sum of the day cells the sheet shows.
      EXPECT_EQ(sum, month.lines[j].total);
    }
    // The label has a line break inside the cell text.
    const int sums = RowOf(w, head, "Çizelgedeki\nToplamlar");
    ASSERT_GT(sums, 0);
    const std::vector<int> sumCols = CellStarts(w, sums, 4);
    ASSERT_EQ(sumCols.size(), month.summary.size());
    // Stays -1 when no summary entry has definition 30, which the checks below then reject.
    long long grandTotal = -1;
    for (size_t i = 0; i < sumCols.size(); ++i) {
      EXPECT_EQ(Text(w, sums, sumCols[i]), s.io.Options.PayDef(month.summary[i].first).LongName.Get());
      EXPECT_EQ(Number(w, sums + 1, sumCols[i]), month.summary[i].second);
      if (month.summary[i].first == 30) grandTotal = month.summary[i].second;
    }
    // The weeks' part of this month adds up to what the month pays ("Genel Toplam").
    const int weeks = RowOf(w, sums, "Hafta");
    // One row per week lies between "Hafta" and "Toplam". The weeks table has six cells across:
    // the second is "Maaş Karşılığı" and the fourth "Bu Aya Ait".
    const int weeksTotal = RowOf(w, weeks, "Toplam");
    ASSERT_GT(weeksTotal, weeks + 1);
    const std::vector<int> weekCols = CellStarts(w, weeks, 4);
    ASSERT_EQ(weekCols.size(), 6u);
    EXPECT_EQ(Text(w, weeks, weekCols[1]), "Maaş Karşılığı");
    EXPECT_EQ(Text(w, weeks, weekCols[3]), "Bu Aya Ait");
    EXPECT_EQ(weeksTotal - weeks - 1, 5);  // 1 October 2024 is a Tuesday: five weeks touched
    // The "Bu Aya Ait" total must equal the summary's value for definition 30.
    EXPECT_EQ(Number(w, weeksTotal, weekCols[3]), grandTotal);
    EXPECT_GT(grandTotal, 0);
    // Signatures at the foot of every page.
    const int sign = RowOf(w, weeksTotal, kStatementTeacherSigns);
    // The teacher's name sits below his signature heading in column A. Of the non-empty cells on
    // that row, the second is the approver's, with the signer's two lines below it. The page's
    // last row has "İmza" under both.
    ASSERT_GT(sign, 0);
    EXPECT_EQ(Text(w, sign + 1, 1), s.T(t).Name.Get());
    std::vector<int> signCols;
    for (int c : CellStarts(w, sign, 1))
      if (!Text(w, sign, c).empty()) signCols.push_back(c);
    ASSERT_EQ(signCols.size(), 2u);
    EXPECT_EQ(Text(w, sign, signCols[1]), kStatementApproverSigns);
    EXPECT_EQ(Text(w, sign + 1, signCols[1]), "AYŞE DEMİR");
    EXPECT_EQ(Text(w, sign + 2, signCols[1]), "Okul Müdürü");
    EXPECT_EQ(Text(w, end, 1), "İmza");
    EXPECT_EQ(Text(w, end, signCols[1]), "İmza");
  }

  // A day's mark: the absence's short name, the holiday's name, an hour's absence with its count.
  const int head1 = RowOf(w, title1, "Tarih"), head2 = RowOf(w, title2, "Tarih");
  // Day marks stand in column C, the date in column A as dd.mm.yyyy and the weekday in column B.
  // An hour absence shows its count.
  EXPECT_EQ(Text(w, head1 + 1 + s.Day(10, 15) - in.F, 3), "Rpr.");
  EXPECT_EQ(Text(w, head1 + 1 + s.Day(10, 29) - in.F, 3), "CUMHURİYET BAYRAMI");
  EXPECT_EQ(Text(w, head2 + 1 + s.Day(10, 8) - in.F, 3), "İzin 1 sa.");
  EXPECT_EQ(Text(w, head1 + 1 + s.Day(10, 15) - in.F, 1), "15.10.2024");
  EXPECT_EQ(Text(w, head1 + 1 + s.Day(10, 15) - in.F, 2), "Salı");
  // The month's absences listed.
  const int absences1 = RowOf(w, title1, "Devamsızlıklar"), absences2 = RowOf(w, title2, "Devamsızlıklar");
  // Each page lists its own teacher's absences in column D.
  EXPECT_EQ(Text(w, absences1, 4), "Rapor: 15.10");
  EXPECT_EQ(Text(w, absences2, 4), "İzin: 08.10 (1 saat)");
}

TEST_F(Statement, ATeacherWithoutHoursGetsHisPageByNumber) {
  const int c = s.AddTeacher("CEM ŞEN");
  TimesheetInput in;
  // Asking by the number of a teacher with no hours yields that teacher alone.
  ASSERT_TRUE(ViewInputForMonth(s.e, in, c));
  ASSERT_EQ(in.teachers, (std::vector<int>{c}));
  WorkbookWriter w;
  BuildStatement(w, s.e, in, none);
  const int head = RowOf(w, 1, "Tarih");
  ASSERT_GT(head, 0);
  // The page still has the whole day table, with a notice in place of the lines. It is a single
  // page, so there is no break, and an unknown number (999) makes ViewInputForMonth return false.
  EXPECT_EQ(Text(w, head, 4), "Bu ay ek ders tanımı yok");
  EXPECT_EQ(RowOf(w, head, "Ay Toplamı"), head + in.L - in.F + 2);
  EXPECT_EQ(Text(w, RowOf(w, head, "Devamsızlıklar"), 4), "Yok");
  EXPECT_TRUE(w.Active().pageBreaks.empty());
  EXPECT_FALSE(ViewInputForMonth(s.e, in, 999));
}

TEST_F(Statement, ALongPeriodShrinksToItsPage) {
  // A pay month of seven weeks: 51 days do not fit an A4 page at full size.
  MonthType& m = **s.io.Months.begin();
  // pl_d2 of every pay definition in the first month is set to 20 November 2024, and the current
  // month is settled again. 1 October to 20 November is 31 + 20 = 51 days.
  for (int f = 0; f < kPayDefs; ++f) m.pl_d2[f] = MakeDate(2024, 11, 20);
  DetermineCurrentMonth(s.io);
  const TimesheetInput in = Input();
  ASSERT_EQ(in.L - in.F + 1, 51);
  WorkbookWriter w;
  BuildStatement(w, s.e, in, none);
  const Sheet& sheet = w.Active();
  // The writer shrinks the sheet to a scale strictly between 10 and 100 and keeps one break, and
  // each page then fits its room.
  EXPECT_GT(sheet.printScale, 10);
  EXPECT_LT(sheet.printScale, 100);
  ASSERT_EQ(sheet.pageBreaks.size(), 1u);
  EXPECT_LE(Height(w, 1, sheet.pageBreaks[0] - 1), PageRoom(w));
  EXPECT_LE(Height(w, sheet.pageBreaks[0], sheet.LastRow()), PageRoom(w));
}

// ---- A generated school -----------------------------------------------------------

class Statement60 : public test::GeneratedSchool {
 protected:
  void SetUp() override {
    GeneratedSchool::SetUp();
    // Stops here if the base SetUp failed fatally, since the drive may not be there to open.
    if (HasFatalFailure()) return;
    // The principal the pages name.
    TIOObj io(drive);
    // The signer is saved into the drive's options because the exports run as separate CLI
    // processes that read them from there.
    io.OpenTerm();
    io.Options.Signer1Line1.Set("AYŞE DEMİR");
    io.Options.Signer1Line2.Set("Okul Müdürü");
    io.SaveOptions();
  }
  // The view's teachers of the month, in its order, by name.
  std::vector<std::string> Names() {
    // Opens the drive afresh and returns names in the order of the view's teachers, which is the
    // order the statement's pages follow.
    TIOObj io(drive);
    io.OpenTerm();
    DetermineCurrentMonth(io);
    Engine e(io);
    TimesheetInput in;
    EXPECT_TRUE(ViewInputForMonth(e, in));
    std::vector<std::string> names;
    for (int t : in.teachers) names.push_back(e.Teacher(t)->Name.Get());
    return names;
  }
};

// Every teacher's page against his rows of the monthly timesheet workbook: the lines,
// each day's hours and the month's totals, and the sums of the timesheet's columns.
TEST_F(Statement60, EveryTotalIsTheTimesheetsRow) {
  const fs::path statement = dir / "bildirim.xlsx", timesheet = dir / "puantaj.xlsx";
  ASSERT_EQ(Cli("export statement --out '" + statement.string() + "'"), 0) << err;
  ASSERT_EQ(Cli("export timesheet --out '" + timesheet.string() + "'"), 0) << err;
  // Both files are read read-only, and each row gets a leading None so indices match the 1-based
  // sheet rows and columns. A timesheet teacher starts at a number in column A from row 7 and runs
  // on while column A is empty and column D is not. For each page the script compares the name,
  // line labels (equal, or ending in "(label)"), daily hours, totals and column sums, printing
  // each difference and then the count.
  const std::string out = test::Python(dir, R"PY(
import re, sys, openpyxl
# Read-only: the values as stored (a merge's value stands in its upper-left cell).
def rows(path):
    ws = openpyxl.load_workbook(path, read_only=True).worksheets[0]
    return [None] + [(None,) + tuple(r) for r in ws.iter_rows(values_only=True)]
st, ts = rows(sys.argv[1]), rows(sys.argv[2])
def cell(rs, r, c):
    return rs[r][c] if r < len(rs) and c < len(rs[r]) else None
def num(v):
    if v is None: return 0
    if isinstance(v, (int, float)): return int(v)
    m = re.match(r"\d+", str(v))
    return int(m.group(0)) if m else 0
def starts(rs, r, first):
    return [c for c in range(first, len(rs[r])) if rs[r][c] not in (None, "")]
# The monthly timesheet: teachers from row 7, a line per row, days from column E,
# the summary columns after the days with their names in row 4.
width = len(ts[4])
day_cols = [c for c in range(5, width) if cell(ts, 6, c) is not None]
sum_cols = [c for c in range(max(day_cols) + 1, width) if cell(ts, 4, c)]
teachers, r = [], 7
while isinstance(cell(ts, r, 1), (int, float)):
    end = r
    while cell(ts, end + 1, 1) is None and cell(ts, end + 1, 4) is not None: end += 1
    lines = [(cell(ts, x, 4), [num(cell(ts, x, c)) for c in day_cols]) for x in range(r, end + 1)]
    teachers.append((cell(ts, r, 2), lines, [(cell(ts, 4, c), num(cell(ts, r, c))) for c in sum_cols]))
    r = end + 1
# The statement: a page from each title on.
titles = [r for r in range(1, len(st)) if cell(st, r, 1) == "ÖĞRETMEN EK DERS BİLDİRİMİ"]
print("pages=%d" % len(titles))
print("teachers=%d" % len(teachers))
bad = 0
def check(what, a, b):
    global bad
    if a != b:
        bad += 1
        print("mismatch=%s: %r != %r" % (what, a, b))
def find(r, text):
    return next(x for x in range(r, len(st)) if cell(st, x, 1) == text)
for k, title in enumerate(titles):
    if k >= len(teachers): break
    name, lines, sums = teachers[k]
    check("name %d" % k, cell(st, title + 3, 3), name)
    head, total = find(title, "Tarih"), find(title, "Ay Toplamı")
    cols = starts(st, head, 4) if lines[0][0] else []
    check("%s lines" % name, len(cols), len([l for l in lines if l[0]]))
    for j, c in enumerate(cols):
        label, days = lines[j]
        shown = cell(st, head, c) or ""
        check("%s line %d label" % (name, j), shown == label or shown.endswith("(%s)" % label), True)
        check("%s %s days" % (name, label), [num(cell(st, x, c)) for x in range(head + 1, total)], days)
        check("%s %s total" % (name, label), num(cell(st, total, c)), sum(days))
    s = find(total, "Çizelgedeki\nToplamlar")
    check("%s sums" % name, [(cell(st, s, c), num(cell(st, s + 1, c))) for c in starts(st, s, 4)], sums)
print("mismatches=%d" % bad)
)PY", {statement, timesheet});
  EXPECT_NE(out.find("mismatches=0\n"), std::string::npos) << out;
  // The view must hold more than 50 teachers, with a statement page and a timesheet block for
  // each.
  const size_t n = Names().size();
  EXPECT_GT(n, 50u);
  EXPECT_NE(out.find("pages=" + std::to_string(n) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("teachers=" + std::to_string(n) + "\n"), std::string::npos) << out;
}

// Printed by LibreOffice: a page per teacher, his name on it, the signature lines on every page.
TEST_F(Statement60, PrintedAPagePerTeacher) {
  // The PDF export needs LibreOffice, so the test skips without it.
  if (FindOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path pdf = dir / "bildirim.pdf";
  ASSERT_EQ(Cli("export statement --out '" + pdf.string() + "'"), 0) << err;
  const std::vector<std::string> pages = test::PdfPages(pdf);
  const std::vector<std::string> names = Names();
  // pdftotext's pages and the PDF's own page count must both equal the number of teachers, with
  // page p for the view's p-th teacher.
  ASSERT_EQ(pages.size(), names.size());
  EXPECT_EQ(test::PdfPageCount(pdf), static_cast<int>(names.size()));
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const std::string& page = pages[p];
    EXPECT_NE(page.find(kStatementTitle), std::string::npos);
    // The name twice: beside "Adı Soyadı" and over the teacher's signature.
    const size_t first = page.find(names[p]);
    // A second search starting just past the first must also succeed, so the name stands twice.
    ASSERT_NE(first, std::string::npos) << names[p];
    EXPECT_NE(page.find(names[p], first + 1), std::string::npos) << names[p];
    for (const char* line : {kStatementTeacherSigns, kStatementApproverSigns, "AYŞE DEMİR", "Okul Müdürü"})
      EXPECT_NE(page.find(line), std::string::npos) << line;
    // "İmza" must appear twice, once under each signature.
    const size_t sign = page.find("İmza");
    ASSERT_NE(sign, std::string::npos);
    EXPECT_NE(page.find("İmza", sign + 1), std::string::npos);
    EXPECT_NE(page.find("Ay Toplamı"), std::string::npos);
  }
}

// One teacher by number, another month by --month, and the refusals.
TEST_F(Statement60, OneTeacherOrAnotherMonth) {
  const fs::path one = dir / "tek.xlsx", november = dir / "kasim.xlsx";
  // Teacher 7 alone for November 2026: one title, and the first day row dated 01.11.2026.
  ASSERT_EQ(Cli("export statement --teacher 7 --month 11.2026 --out '" + one.string() + "'"), 0) << err;
  const std::string out = test::Python(dir, R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print("titles=%d" % sum(1 for r in range(1, ws.max_row + 1) if ws.cell(r, 1).value == "ÖĞRETMEN EK DERS BİLDİRİMİ"))
print("first=%s" % ws.cell(next(r for r in range(1, ws.max_row + 1) if ws.cell(r, 1).value == "Tarih") + 1, 1).value)
)PY", {one});
  EXPECT_NE(out.find("titles=1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("first=01.11.2026\n"), std::string::npos) << out;  // November's period, not the current month's
  // Exit 1 for a request that parses but names no such teacher or pay month. Exit 2 for a
  // malformed month or teacher, or a missing --out. None of these may create the file.
  EXPECT_EQ(Cli("export statement --teacher 9999 --out '" + november.string() + "'"), 1);
  EXPECT_NE(err.find("9999 numaralı öğretmen yok"), std::string::npos) << err;
  EXPECT_EQ(Cli("export statement --month 07.2027 --out '" + november.string() + "'"), 1);
  EXPECT_NE(err.find("puantaj ayı yok"), std::string::npos) << err;
  EXPECT_EQ(Cli("export statement --month 2026-11 --out '" + november.string() + "'"), 2);
  EXPECT_EQ(Cli("export statement --teacher x --out '" + november.string() + "'"), 2);
  EXPECT_EQ(Cli("export statement"), 2);
  EXPECT_FALSE(fs::exists(november));
}

}  // namespace
