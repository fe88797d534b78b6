/*
 * Tests the monthly and yearly absence books built into a WorkbookWriter. Checks cover the column
 * plan by month length, the rows per book definition, day fills, page breaks, teacher choice by
 * status, layout settings and dialog choices. School extends OctoberSchool with periods ignored
 * and five recalculated weeks. Tests enter hours and absences in it, build a book, and read its
 * cells, merges and styles back. Some checks save a real file and read it with python3's openpyxl,
 * or run dersova-cli, and these are skipped when openpyxl is missing. Day d of a month occupies
 * the column pair that starts at 2*d+3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "SheetCells.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "reports/AbsenceBook.h"
#include "sheets/WorkbookWriter.h"

using namespace dersova;
using dersova::test::Text;
namespace fs = std::filesystem;

namespace {

struct School : test::OctoberSchool {
  explicit School(int teachers = 2) : OctoberSchool(teachers) {
    e.IgnorePeriods = true;
    e.RecalcWeeks = 5;
  }
  // Lessons (definition 1) in hours 1..4 of every weekday from monday for a week.
  void Lessons(int t, int monday) {
    // Five weekdays with four lessons each make the 20 lessons that appear as the raw count.
    for (int wd = 0; wd < 5; ++wd)
      for (int h = 1; h <= 4; ++h) SetHour(e, t, monday + wd, h, 1, 1);
  }
  // Only these definitions get rows of their own (every definition has the mark by default).
  void BookOnly(std::initializer_list<int> defs) {
    // Every mark is cleared first, so only the listed definitions keep theirs.
    for (int f = 1; f <= kPayDefs; ++f) io.Options.PayDef(f).InAbsenceBook = 0;
    for (int f : defs) io.Options.PayDef(f).InAbsenceBook = 1;
  }
  // Months from September on fall in 2024 and the rest in 2025, as in the 2024 - 2025 school year.
  int Date(int month, int day) const { return MakeDate(month >= 9 ? 2024 : 2025, month, day); }
};

// One progress object is passed to every build and export.
ExportProgress quiet;

WorkbookWriter Month(School& s, const std::vector<int>& teachers, int date) {
  WorkbookWriter w;
  BuildAbsenceMonth(w, s.e, teachers, date, quiet);
  return w;
}

// True only when the address is exactly a merged range, not a cell inside one.
bool Merged(const WorkbookWriter& w, const std::string& address) { return test::MergeOf(w, address) == address; }

}  // namespace

TEST(AbsenceBook, ColumnPlanFollowsTheMonthLength) {
  School s(1);
  const struct {
    int month, N;
    const char *last, *summary, *monthBox, *label, *title;
  } cases[] = {
      {2, 28, "BT", "BI4:BI6", "BS2:BT2", "BO2:BR2", "E1:BN3"},  // February of a non-leap year
      {10, 31, "BZ", "BO4:BO6", "BY2:BZ2", "BU2:BX2", "E1:BT3"},
      {11, 30, "BX", "BM4:BM6", "BW2:BX2", "BS2:BV2", "E1:BR3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    const WorkbookWriter w = Month(s, {1}, s.Date(c.month, 15));
    // The last column is 2N+16. For 31 days that is 78 (BZ), and for 28 it is 72 (BT). The month
    // box takes the last two columns, the label the four before them, and the title runs from E to
    // six columns before the end.
    const int XC = AbsenceLastColumn(c.N);
    EXPECT_EQ(ColumnLetters(XC), c.last);
    EXPECT_EQ(w.SheetCount(), 2);
    EXPECT_EQ(w.SheetAt(1).name, "Aylık Devamsızlık-1");
    EXPECT_EQ(w.SheetAt(2).name, "Aylık Devamsızlık-2");
    EXPECT_TRUE(Merged(w, c.summary));
    EXPECT_EQ(Text(w, 4, 2 * c.N + 5), "Ay içinde okutmak zorunda olduğu ders saati");
    EXPECT_EQ(Text(w, 4, XC), "Açıklamalar");
    EXPECT_TRUE(Merged(w, c.monthBox));
    EXPECT_TRUE(Merged(w, c.label));
    EXPECT_TRUE(Merged(w, c.title));
    EXPECT_EQ(Text(w, 2, XC - 5), "AİT OLDUĞU AY");
    EXPECT_EQ(Text(w, 3, XC - 5), "BÜTÇE YILI");
    EXPECT_EQ(Text(w, 4, 2 * c.N + 3), std::to_string(c.N));  // the last day's pair
    EXPECT_EQ(Text(w, 5, 2 * c.N + 4), "Devamsız");
    EXPECT_EQ(w.Active().LastColumn(), XC);
  }
  // For February, with XC 72, the month name and the budget year sit in column 71.
  const WorkbookWriter feb = Month(s, {1}, s.Date(2, 1));
  EXPECT_EQ(Text(feb, 2, 71), "Şubat");
  EXPECT_EQ(Text(feb, 3, 71), "2025");
  EXPECT_EQ(Text(feb, 1, 5), "DEVAMSIZLIK ÇİZELGESİ");
}

TEST(AbsenceBook, BookDefinitionsGiveRowsOfTheirOwn) {
  School s(2);
  // Only definitions 1 and 23 get rows of their own in the book.
  s.BookOnly({1, 23});
  const int monday = s.Day(10, 7);
  s.Lessons(1, monday);
  SetHour(s.e, 1, monday + 1, 8, 23, 2);  // a duty on Tuesday
  SetDayAbsence(s.e, 1, monday + 2, 1);   // Wednesday "Devamsız": four lessons unpaid
  // Teacher 1 is recalculated from that Monday so the book reads the new hours.
  s.e.Calc.RecalculateFrom(1, monday);
  int F, L;
  // MonthDays sets F and L to the term days of the month's first and last day.
  MonthDays(s.io, s.Date(10, 1), F, L);
  // Teacher 2 has no hours, so it gets no definition rows and its block is one row.
  EXPECT_EQ(AbsenceBookRows(s.e, 1, F, L), (DefList{1, 23}));
  EXPECT_TRUE(AbsenceBookRows(s.e, 2, F, L).empty());

  const WorkbookWriter w = Month(s, {1, 2}, s.Date(10, 20));
  // Teacher 1: rows 7..9; teacher 2: row 10; totals row 11.
  EXPECT_TRUE(Merged(w, "A7:A9"));
  EXPECT_TRUE(Merged(w, "B7:B9"));
  EXPECT_TRUE(Merged(w, "BO7:BO9"));
  EXPECT_EQ(Text(w, 7, 2), "ÖĞRETMEN 1");
  EXPECT_EQ(Text(w, 8, 4), s.io.Options.PayDef(1).Abbrev.Get());
  EXPECT_EQ(Text(w, 9, 4), s.io.Options.PayDef(23).Abbrev.Get());
  EXPECT_EQ(Text(w, 10, 1), "2");
  EXPECT_FALSE(w.MergeAt(10, 1));
  // For example, 8 October is in columns 19 and 20.
  const auto col = [](int day) { return 2 * day + 3; };
  // 8 October (Tuesday): four lessons, a duty of 2; 9 October: the "Devamsız" day.
  EXPECT_EQ(Text(w, 8, col(8)), "4");
  EXPECT_EQ(Text(w, 8, col(8) + 1), "");
  EXPECT_EQ(Text(w, 9, col(8)), "2");
  // The absence day shows "D" across its merged pair in the name row. The definition row shows the
  // four lost lessons in the pair's second cell.
  EXPECT_EQ(Text(w, 7, col(9)), "D");
  EXPECT_EQ(Text(w, 8, col(9)), "");
  EXPECT_EQ(Text(w, 8, col(9) + 1), "4");
  EXPECT_TRUE(Merged(w, ColumnLetters(col(9)) + "7:" + ColumnLetters(col(9) + 1) + "7"));
  EXPECT_EQ(w.StyleAt(8, col(9)).leftWeight, 3);
  EXPECT_NE(w.StyleAt(8, col(9)).borders, 0);

  // Summary columns: lessons to give, lost to absence, paid lessons, all lessons taught.
  const int S = 2 * 31 + 4;
  EXPECT_EQ(Text(w, 7, S + 1), "20");  // raw lessons
  EXPECT_EQ(Text(w, 7, S + 2), "");    // lost to kinds 2..12
  EXPECT_EQ(Text(w, 7, S + 3), "4");   // lost to "Devamsız"
  EXPECT_EQ(Text(w, 7, S + 9), "16");
  EXPECT_EQ(Text(w, 7, S + 5), "1");   // 16 paid lessons over 15 of the salary
  EXPECT_EQ(Text(w, 11, S + 1), "20");  // totals over the list
  EXPECT_EQ(Text(w, 11, S + 9), "16");
  EXPECT_EQ(Text(w, 11, S + 10), "");  // no total for S+10
  EXPECT_EQ(Text(w, 11, 1), "");
}

TEST(AbsenceBook, WeekendPairsGreyWeekdaysYellowInTheSummaryRow) {
  School s(1);
  // For a 31-day October this checks both cells of every weekend pair, and the first cell of each
  // weekday.
  s.BookOnly({1});
  s.Lessons(1, s.Day(10, 7));
  const WorkbookWriter w = Month(s, {1}, s.Date(10, 1));
  for (int day = 1; day <= 31; ++day) {
    // WeekdayOf values of 6 and above are taken as the weekend.
    const bool weekend = WeekdayOf(s.Date(10, day)) >= 6;
    for (int row : {7, 8}) {
      const int c = 2 * day + 3;
      SCOPED_TRACE(std::to_string(day) + "/" + std::to_string(row));
      if (weekend) {
        EXPECT_EQ(w.StyleAt(row, c).fill, kFillGrey25);
        EXPECT_EQ(w.StyleAt(row, c + 1).fill, kFillGrey25);
      } else {
        EXPECT_EQ(w.StyleAt(row, c).fill, row == 7 ? kFillYellow : 0);
      }
    }
  }
}

TEST(AbsenceBook, PageBreakBeforeABlockThatWouldPassTwentyEightRows) {
  School s(12);
  s.BookOnly({1, 2});
  const int monday = s.Day(10, 7);
  for (int t = 1; t <= 12; ++t) {
    SetHour(s.e, t, monday, 1, 1, 1);
    SetHour(s.e, t, monday, 2, 2, 1);
  }
  // Twelve blocks of three rows: nine fill 27 rows, the tenth starts page 2 at row 34.
  const WorkbookWriter w = Month(s, AllTeacherNumbers(s.io), s.Date(10, 1));
  // Each block is a name row plus rows for definitions 1 and 2, starting at row 7. Nine blocks
  // fill rows 7..33, so the break comes before 34.
  EXPECT_EQ(w.Active().pageBreaks, std::vector<int>{34});
  EXPECT_EQ(w.Active().printTitleFirst, 1);
  EXPECT_EQ(w.Active().printTitleLast, 5);
  EXPECT_TRUE(w.Active().landscape);
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") == 0) {
    const fs::path file = s.Dir() / "pages.xlsx", out = s.Dir() / "pages.txt";
    w.SaveWorkbook(file.string());
    const std::string cmd = "/usr/bin/python3 -c \"import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
                            "print([b.id for b in ws.row_breaks.brk])\" '" + file.string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    // openpyxl reports the break by the row it follows, 33.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[33]\n") << "a break between rows 33 and 34";
    if (const char* keep = std::getenv("DERSOVA_KEEP_BOOKS"))
      fs::copy_file(file, fs::path(keep) / "sayfalar.xlsx", fs::copy_options::overwrite_existing);
  }
  // A longer first block never leaves page 1 empty.
  for (int f = 1; f <= kPayDefs; ++f) s.io.Options.PayDef(f).InAbsenceBook = 1;
  for (int f = 11; f <= 29; ++f)
    if (!s.e.IsTotal(f) && !s.e.IsCalculated(f)) SetHour(s.e, 1, monday + 1, f - 10, f, 1);
  int F, L;
  MonthDays(s.io, s.Date(10, 1), F, L);
  ASSERT_GT(AbsenceBookRows(s.e, 1, F, L).size(), 9u);
  const WorkbookWriter w2 = Month(s, {1, 2}, s.Date(10, 1));
  // However long the first block is, no break falls at or before its first row.
  for (int row : w2.Active().pageBreaks) EXPECT_GT(row, 7);
}

TEST(AbsenceBook, StatusBoxesChooseTheTeachers) {
  School s(4);
  // Teacher t gets status t, so each box can be matched to one status. Status 4 is listed with any
  // boxes.
  for (int t = 1; t <= 4; ++t) s.T(t).personel = static_cast<Byte>(t);
  EXPECT_EQ(AbsenceBookTeachers(s.io, true, false, false), (std::vector<int>{1, 4}));
  EXPECT_EQ(AbsenceBookTeachers(s.io, false, false, false), (std::vector<int>{4}));
  EXPECT_EQ(AbsenceBookTeachers(s.io, false, true, false), (std::vector<int>{2, 4}));  // "Sözleşmeli": status 2
  EXPECT_EQ(AbsenceBookTeachers(s.io, true, true, true), (std::vector<int>{1, 2, 3, 4}));
}

TEST(AbsenceBook, LayoutSettingsAndTheirDefaults) {
  School s(1);
  OptionRecord& o = s.io.Options;
  // A never-written layout reads as zeros.
  const AbsenceLayout none = StoredAbsenceLayout(o);
  EXPECT_EQ(none.font, 0);
  // A term in which the monthly dialog never opened writes with the defaults.
  WorkbookWriter w = Month(s, {1}, s.Date(10, 1));
  // With no stored layout, the defaults set these widths and a font size of 6.
  EXPECT_NEAR(w.Active().columnWidths.at(1), 1.5, 1e-9);
  EXPECT_NEAR(w.Active().columnWidths.at(2), 6, 1e-9);
  EXPECT_NEAR(w.Active().columnWidths.at(4), 3, 1e-9);
  EXPECT_NEAR(w.Active().columnWidths.at(5), 0.9, 1e-9);
  EXPECT_NEAR(w.Active().columnWidths.at(78), 2, 1e-9);
  EXPECT_EQ(w.StyleAt(1, 1).size, 6);
  EXPECT_EQ(w.StyleAt(7, 78).font, "Calibri");
  EXPECT_EQ(StoredAbsenceLayout(o).font, 0);  // reading changes nothing

  // EnsureAbsenceLayout writes the defaults 6, 60, 9 and 20 when none are stored, and returns
  // true. Once they are set it returns false.
  EXPECT_TRUE(EnsureAbsenceLayout(o));
  EXPECT_EQ(o.SettingByte(kLayoutFont), 6);
  EXPECT_EQ(o.SettingByte(kLayoutName), 60);
  EXPECT_EQ(o.SettingByte(kLayoutDay), 9);
  EXPECT_EQ(o.SettingByte(kLayoutSummary), 20);
  StoreAbsenceLayout(o, {8, 80, 0, 30});
  EXPECT_FALSE(EnsureAbsenceLayout(o));
  const AbsenceLayout used = EffectiveAbsenceLayout(o);
  EXPECT_EQ(used.font, 8);
  EXPECT_EQ(used.name, 80);
  EXPECT_EQ(used.day, 9);  // a zero width would hide the days
  EXPECT_EQ(used.summary, 30);
  StoreAbsenceLayout(o, {0, 80, 12, 30});  // a font size of 0 brings back every default
  EXPECT_EQ(EffectiveAbsenceLayout(o).name, 60);
}

TEST(AbsenceBook, YearlyBookHasTwelveMonthBlocks) {
  School s(2);
  s.T(2).Branch.Set("MATEMATİK");
  const int oct12 = s.Day(10, 12);
  SetDayAbsence(s.e, 2, oct12, 5);
  WorkbookWriter w;
  BuildAbsenceYear(w, s.e, 2, quiet);
  const Sheet& sh = w.Active();
  // The yearly book always has the 31-day width of 78 columns.
  EXPECT_EQ(sh.LastColumn(), 78);
  EXPECT_TRUE(Merged(w, "E1:BT3"));
  EXPECT_EQ(Text(w, 2, 73), "");  // no month and year boxes
  EXPECT_EQ(Text(w, 5, 2), "Adı Soyadı\nÖĞRETMEN 2");
  EXPECT_EQ(Text(w, 5, 3), "Görevi\nMATEMATİK");
  const char* names[] = {"EYLÜL", "EKİM",  "KASIM", "ARALIK",  "OCAK",   "ŞUBAT",
                         "MART",  "NİSAN", "MAYIS", "HAZİRAN", "TEMMUZ", "AĞUSTOS"};
  const char* numbers[] = {"09", "10", "11", "12", "01", "02", "03", "04", "05", "06", "07", "08"};
  for (int k = 1; k <= 12; ++k) {
    // Months run from row 7 in school-year order, September first.
    EXPECT_EQ(Text(w, 6 + k, 1), std::to_string(k));
    EXPECT_EQ(Text(w, 6 + k, 2), names[k - 1]);
    // The writer stores digits as a number, as the spreadsheet does with typed text.
    EXPECT_EQ(Text(w, 6 + k, 3), std::to_string(std::atoi(numbers[k - 1])));
  }
  EXPECT_EQ(sh.LastRow(), 19);  // twelve months and the totals row
  // October 12 carries the report; February's pairs end with day 28.
  EXPECT_EQ(Text(w, 8, 2 * 12 + 3), "R");
  EXPECT_EQ(w.StyleAt(12, 2 * 28 + 3).fill, kFillYellow);  // Friday 28 February
  EXPECT_EQ(w.StyleAt(12, 2 * 29 + 3).fill, 0);
  // Days past a month's end are neither filled nor merged.
  EXPECT_FALSE(w.MergeAt(12, 2 * 29 + 3));
  EXPECT_TRUE(w.MergeAt(11, 2 * 31 + 3));  // January has a 31st
}

// One real file, read back by another program.
TEST(AbsenceBook, SavedBookReadsBackWithOpenpyxl) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) GTEST_SKIP() << "no openpyxl";
  School s(2);
  s.io.Options.Heading1.Set("T.C.");
  s.BookOnly({1});
  s.Lessons(1, s.Day(2, 3));
  SetDayAbsence(s.e, 1, s.Day(2, 4), 5);
  const fs::path dir = s.Dir() / "out";
  fs::create_directories(dir);
  const std::string path = (dir / "aylik.xlsx").string();
  // Teacher 1 has lessons in the week of 3 February and a report absence on 4 February.
  RunExport(path, AbsenceMonthJob(s.e, {1, 2}, s.Date(2, 10)), quiet);
  const fs::path script = dir / "read.py";
  std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print(wb.sheetnames)
ws = wb.worksheets[0]
print(ws.max_column, ws.max_row)
print(ws['E1'].value, ws['BO2'].value, ws['BS2'].value, ws['BS3'].value)
merged = {str(r) for r in ws.merged_cells.ranges}
print(len([r for r in ws.merged_cells.ranges if r.min_row >= 7]), 'A7:A8' in merged, 'K7:L7' in merged, 'BI7:BI8' in merged)
print(ws['K7'].value, ws['K8'].value, ws['L8'].value, ws['M8'].value, ws['N8'].value)
print(ws['M7'].fill.fgColor.rgb, ws['E7'].fill.fgColor.rgb, ws['F8'].fill.fgColor.rgb, ws['K8'].border.left.style, ws['L8'].border.left.style)
print(ws['BI7'].value, ws['BQ7'].value, ws['BI10'].value, ws['BQ10'].value, ws['A1'].value.split(chr(10))[0], ws['E5'].alignment.textRotation)
print(ws.print_title_rows, ws.page_setup.orientation, ws['A7'].font.name, ws['A7'].font.sz, ws.row_breaks.count)
)";
  const std::string out = (dir / "read.txt").string();
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "' '" + path + "' > '" + out + "'").c_str()), 0);
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // February gives 72 columns (2*28+16). Ten rows are the five heading rows, two for teacher 1,
  // one for teacher 2 and the totals row.
  EXPECT_EQ(all,
            "['Aylık Devamsızlık-1', 'Aylık Devamsızlık-2']\n"
            "72 10\n"
            "DEVAMSIZLIK ÇİZELGESİ AİT OLDUĞU AY Şubat 2025\n"
            "71 True True True\n"
            "R None 4 4 None\n"
            "FFFFFF00 FFC0C0C0 FFC0C0C0 medium thin\n"
            "20 16 20 16 T.C. 90\n"
            "$1:$5 landscape Calibri 6.0 0\n");
}

namespace {

// The arguments go into the shell command as given. Standard error is read back into err. The exit
// code is returned, or -1 when the process did not exit normally.
int RunCli(const fs::path& drive, const std::string& args, std::string& err) {
  const fs::path errFile = drive / "cli-err.txt";
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + drive.string() + "' " + args +
                          " > /dev/null 2> '" + errFile.string() + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream in(errFile);
  err.assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every cell value and merge of the first sheet, as openpyxl reads them.
std::string Dump(const fs::path& file) {
  const fs::path script = file.parent_path() / "dump.py", out = file.parent_path() / "dump.txt";
  std::ofstream(script) << "import sys, openpyxl\n"
                           "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                           "print(sorted(str(r) for r in ws.merged_cells.ranges))\n"
                           "for row in ws.iter_rows():\n"
                           "    print([c.value for c in row])\n";
  // A failed read returns "unreadable", so the comparisons fail instead of reading a missing file.
  if (std::system(("/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' > '" + out.string() + "'")
                      .c_str()) != 0)
    return "unreadable";
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(AbsenceBook, CommandLineWritesTheDialogsBooks) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) GTEST_SKIP() << "no openpyxl";
  School s(3);
  s.T(2).personel = 2;
  s.T(3).personel = 4;
  for (int monday : {s.Day(9, 30), s.Day(10, 7), s.Day(10, 14)}) s.Lessons(1, monday);
  SetHour(s.e, 1, s.Day(10, 8), 9, 23, 2);
  SetDayAbsence(s.e, 1, s.Day(10, 10), 5);
  SetDayAbsence(s.e, 2, s.Day(10, 9), 1);
  // The term is saved so that the separate command-line process reads the same data.
  s.io.SaveAll();
  const fs::path drive = s.Dir();
  std::string err;

  ASSERT_EQ(RunCli(drive, "export absence-month --month 10.2024 --out '" + (drive / "m.xlsx").string() + "'", err), 0)
      << err;
  RunExport((drive / "m-window.xlsx").string(), AbsenceMonthJob(s.e, {1, 2, 3}, s.Date(10, 20)), quiet);
  const std::string month = Dump(drive / "m.xlsx");
  EXPECT_NE(month.find("'ÖĞRETMEN 3'"), std::string::npos) << "status 4 is always listed";
  // The command-line month book must match, cell for cell, a window build for all three teachers.
  EXPECT_EQ(month, Dump(drive / "m-window.xlsx"));

  ASSERT_EQ(RunCli(drive, "export absence-year --teacher 2 --out '" + (drive / "y.xlsx").string() + "'", err), 0)
      << err;
  RunExport((drive / "y-window.xlsx").string(), AbsenceYearJob(s.e, 2), quiet);
  const std::string year = Dump(drive / "y.xlsx");
  EXPECT_NE(year.find("'AĞUSTOS'"), std::string::npos);
  EXPECT_EQ(year, Dump(drive / "y-window.xlsx"));

  const struct {
    const char* args;
    int code;
  } refused[] = {
      {"export absence-month --month 13.2024 --out x.xlsx", 1},
      {"export absence-month --month 10.2025 --out x.xlsx", 1},  // another school year
      {"export absence-month --month 1.2025 --out x.xlsx", 1},
      {"export absence-month --out x.xlsx", 2},
      {"export absence-month --month 10.2024", 2},
      {"export absence-year --teacher 9 --out x.xlsx", 1},
      {"export absence-year --teacher x --out x.xlsx", 2},
      {"export absence-year --out x.xlsx", 2},
  };
  // Exit code 1 comes with a message on standard error for a value that is refused. Code 2 marks a
  // missing or malformed option.
  for (const auto& r : refused) {
    EXPECT_EQ(RunCli(drive, r.args, err), r.code) << r.args;
    if (r.code == 1) {
      EXPECT_FALSE(err.empty()) << r.args;
    }
  }
  // No refused command may leave a file behind, either in the drive or in the working directory.
  EXPECT_FALSE(fs::exists(drive / "x.xlsx"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "x.xlsx"));
  // Kept for a look at the pages when asked for.
  if (const char* keep = std::getenv("DERSOVA_KEEP_BOOKS")) {
    fs::copy_file(drive / "m.xlsx", fs::path(keep) / "aylik.xlsx", fs::copy_options::overwrite_existing);
    fs::copy_file(drive / "y.xlsx", fs::path(keep) / "yillik.xlsx", fs::copy_options::overwrite_existing);
  }
}

TEST(AbsenceBook, MonthlyDialogChoices) {
  School s(2);
  s.T(2).personel = 2;
  SetHour(s.e, 1, s.Day(10, 8), 1, 1, 1);
  SetHour(s.e, 2, s.Day(10, 8), 9, 23, 1);
  AbsenceMonthChoice c;
  // Prepare fills the teacher list from the status boxes and offers, as choices, the non-total
  // definitions used by those teachers in the month.
  c.Prepare(s.e, s.Date(10, 20));
  EXPECT_EQ(c.month, "Ekim");
  EXPECT_EQ(c.teachers, std::vector<int>{1});
  EXPECT_EQ(std::count(c.choices.begin(), c.choices.end(), 23), 0);  // teacher 2 is not listed
  ASSERT_FALSE(c.choices.empty());
  EXPECT_EQ(c.choices.front(), 1);
  for (int f : c.choices) EXPECT_FALSE(s.e.IsTotal(f)) << f;
  c.sozlesmeli = true;  // the box governs status 2
  c.Prepare(s.e, s.Date(10, 20));
  EXPECT_EQ(c.teachers, (std::vector<int>{1, 2}));
  EXPECT_EQ(std::count(c.choices.begin(), c.choices.end(), 23), 1);
  const CellContent number = ViewCell(c.view, s.io, 1, 0, false, false);
  EXPECT_EQ(number.text, "1");
  const int before = s.io.Options.PayDef(1).InAbsenceBook;
  // Flip toggles the book mark of the row's definition. A row past the end returns false.
  EXPECT_TRUE(c.Flip(s.e, 1));
  EXPECT_NE(s.io.Options.PayDef(1).InAbsenceBook, before);
  EXPECT_FALSE(c.Flip(s.e, c.view.RowCount + 1));

  const struct {
    const char *font, *name, *day, *summary;
    bool ok;
  } fields[] = {{"6", "60", "9", "20", true}, {"", "", "", "", true}, {"255", "0", "0", "0", true},
                {"256", "60", "9", "20", false}, {"6", "6x", "9", "20", false}, {"6", "60", "-1", "20", false},
                {"6", "60", "9", "1000", false}};
  // Empty fields are accepted. Font sizes up to 255 pass and 256 fails, and widths must be
  // non-negative digits below 1000.
  for (const auto& f : fields) EXPECT_EQ(ParseAbsenceLayout(f.font, f.name, f.day, f.summary).has_value(), f.ok);
  EXPECT_EQ(ParseAbsenceLayout("", "60", "9", "20")->font, 0);
}
