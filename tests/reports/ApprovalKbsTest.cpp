// The pay approval table and the KBS sheet against the in-memory sheet.
#include <gtest/gtest.h>

#include "SheetCells.h"
#include "common/OctoberSchool.h"
#include "engine/DefLists.h"
#include "reports/ApprovalBook.h"
#include "reports/KbsSheet.h"
#include "sheets/TextFit.h"

using namespace dersova;
using dersova::test::OctoberSchool;
using dersova::test::Text;

namespace {

// Hours straight into the timesheet, without a recalculation reshaping them.
void Put(OctoberSchool& s, int t, int d, int h, int f, int n) { s.T(t).Hour(d, h).Counts[f - 1] = static_cast<Byte>(n); }

TEST(ApprovalWeekTest, DateToWeek) {
  OctoberSchool s(0);
  const auto empty = ApprovalWeekOf(s.e, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->monday, 1);
  EXPECT_EQ(empty->week, 1);
  const auto sunday = ApprovalWeekOf(s.e, "13.10.2024");
  ASSERT_TRUE(sunday);
  EXPECT_EQ(sunday->monday, s.Day(10, 7));
  EXPECT_EQ(sunday->week, s.Day(10, 7) / 7 + 1);
  for (const char* bad : {"32.10.2024", "1.10.2024", "01.10.24", "abc", "01.09.2023", "01.01.2030"})
    EXPECT_FALSE(ApprovalWeekOf(s.e, bad)) << bad;
}

TEST(ApprovalTest, TableRowsAndTotals) {
  OctoberSchool s(0);
  const int a = s.AddTeacher("AYŞE KAYA"), b = s.AddTeacher("BURAK ÖZ");
  const int mon = s.Day(10, 7);
  const int week = mon / 7 + 1;
  for (int t : {a, b}) {
    s.T(t).upl = 7;
    s.T(t).rpl = 12;
    s.T(t).hpl = 13;
  }
  s.T(a).Branch.Set("FEN");
  s.T(a).Week(week).SalaryHours = 15;
  s.T(b).Week(week).SalaryHours = 0;
  Put(s, a, mon, 1, 7, 2);
  Put(s, a, mon + 1, 1, 7, 3);   // upl: 5 over the week
  Put(s, a, mon + 2, 2, 12, 4);  // rpl
  Put(s, a, mon + 3, 2, 9, 1);   // management
  Put(s, a, mon + 4, 2, 11, 2);  // exercise
  Put(s, a, mon + 4, 3, 6, 3);   // definition 6: only in the J total
  Put(s, a, mon + 7, 1, 7, 9);   // the next Monday: not this week
  // A locked day gives its locked values, not its hours.
  s.T(b).Lk[mon + 1 - 1] = 1;
  s.T(b).Locked(mon + 1, 13) = 6;
  Put(s, b, mon + 1, 1, 13, 1);
  WorkbookWriter w;
  ExportProgress none;
  BuildApproval(w, s.e, {b, a}, *ApprovalWeekOf(s.e, "10.10.2024"), none);
  EXPECT_EQ(Text(w, 1, 1), "DERS VE EKDERS SAATLERİ ÇİZELGESİ");
  EXPECT_EQ(Text(w, 2, 1), "2024 - 2025 ÖĞRETİM YILI");
  EXPECT_EQ(w.MergeAt(4, 4)->Address(), "D4:F5");
  EXPECT_EQ(Text(w, 5, 15), "Ücret Karşılığı\nToplam\nDers Saati");
  EXPECT_TRUE(w.StyleAt(5, 15).textUp);
  EXPECT_FALSE(w.StyleAt(5, 16).textUp);
  EXPECT_EQ(w.StyleAt(5, 16).size, 8);
  EXPECT_EQ(w.Active().columnWidths.at(2), 22.29);
  EXPECT_EQ(w.Active().rowHeights.at(7), 50.25);
  EXPECT_TRUE(w.Active().landscape);
  // Row 8: b, only its locked hours in L; D empty for 0 salary hours.
  EXPECT_EQ(Text(w, 8, 1), "1");
  EXPECT_EQ(Text(w, 8, 4), "");
  EXPECT_EQ(Text(w, 8, 12), "6");
  EXPECT_EQ(Text(w, 8, 15), "6");
  EXPECT_EQ(w.StyleAt(8, 16).borders, 15);
  // Row 9: a.
  const std::pair<int, const char*> cells[] = {{1, "2"}, {2, "AYŞE KAYA"}, {3, "FEN"}, {4, "15"}, {5, ""}, {7, "5"},
                                               {10, "4"}, {11, "1"}, {12, ""},  {13, "2"}, {14, ""}, {15, "15"}};
  for (auto [c, v] : cells) EXPECT_EQ(Text(w, 9, c), v) << c;
  // Totals on row n + 8 = 10: J adds definition 6; footnote on row 11.
  EXPECT_EQ(Text(w, 10, 4), "15");
  EXPECT_EQ(Text(w, 10, 7), "5");
  EXPECT_EQ(Text(w, 10, 10), "7");
  EXPECT_EQ(Text(w, 10, 12), "6");
  // O adds the club hours the J total counts: its total (the sum of the O cells, 6 + 15)
  // equals G + J + L of the totals row plus the K and M cells (5 + 7 + 6 + 1 + 2).
  EXPECT_EQ(Text(w, 10, 15), "21");
  EXPECT_EQ(Text(w, 10, 11), "");
  EXPECT_EQ(Text(w, 11, 1).rfind("*RG:26378", 0), 0u);
  // One-line names and branches keep the default row height.
  EXPECT_EQ(w.Active().rowHeights.count(9), 0u);
}

// A spreadsheet breaks a word that is wider than its cell in the middle
// ("MATEMATİ" / "K") and does not grow rows when it opens a file: words are never
// broken here, a cell whose longest word does not fit prints smaller, and a row
// gets the height of its lines.
TEST(ApprovalTest, NamesAndBranchesPrintWhole) {
  struct Case {
    const char* text;
    double widthPt;
    int lines;
  } cases[] = {{"FEN", 30, 1},
               {"MATEMATİK", 30, 1},  // wider than the cell: one line, to be shrunk
               {"BİLİŞİM TEKNOLOJİLERİ", 60, 2},
               {"DİN KÜLTÜRÜ VE AHLAK BİLGİSİ", 40, 4},
               {"DİN KÜLTÜRÜ VE AHLAK BİLGİSİ", 200, 1},
               {"A\nB", 200, 2},
               {"", 30, 1}};
  for (const auto& c : cases) EXPECT_EQ(WrapLines(c.text, c.widthPt, "Arial", 8), c.lines) << c.text << " " << c.widthPt;

  OctoberSchool s(0);
  const int a = s.AddTeacher("AYŞE KAYA");
  s.T(a).Branch.Set("BİLİŞİM TEKNOLOJİLERİ");
  const int b = s.AddTeacher("ÜMMÜHAN KILIÇ");
  s.T(b).Branch.Set("DİN KÜLTÜRÜ VE AHLAK BİLGİSİ");
  WorkbookWriter w;
  ExportProgress none;
  BuildApproval(w, s.e, {a, b}, *ApprovalWeekOf(s.e, "10.10.2024"), none);
  EXPECT_EQ(Text(w, 8, 3), "BİLİŞİM TEKNOLOJİLERİ");
  const double room = ColumnPoints(7.57) - kCellPadding;
  EXPECT_LT(w.StyleAt(8, 3).size, 8);   // "TEKNOLOJİLERİ" is wider than the column at 8
  EXPECT_EQ(w.StyleAt(9, 3).size, 8);   // every word of this one fits: it wraps instead
  EXPECT_GT(w.RowHeight(9), 3 * 8.0);  // into five lines
  for (int row : {8, 9}) {
    const CellStyle& st = w.StyleAt(row, 3);
    EXPECT_LE(LongestWordWidth(Text(w, row, 3), "Arial", st.size), room) << row;
    const int lines = WrapLines(Text(w, row, 3), room, "Arial", st.size);
    EXPECT_GE(w.RowHeight(row), lines * LineHeight("Arial", st.size)) << row;
    EXPECT_EQ(w.StyleAt(row, 2).size, 8);  // a name that fits keeps its size
  }
}

TEST(ApprovalTest, TwentyFiveTeachers) {
  OctoberSchool s(25);
  WorkbookWriter w;
  ExportProgress none;
  BuildApproval(w, s.e, AllTeacherNumbers(s.io), *ApprovalWeekOf(s.e, ""), none);
  EXPECT_EQ(Text(w, 32, 1), "25");
  EXPECT_EQ(Text(w, 34, 1).rfind("*RG", 0), 0u);
  EXPECT_EQ(w.Active().LastRow(), 34);
}

TEST(KbsTest, RowsPerTeacherAndCode) {
  OctoberSchool s(0);
  const int a = s.AddTeacher("A"), b = s.AddTeacher("B"), c = s.AddTeacher("C");
  s.T(a).Id.Set("12345678901");
  s.T(b).Id.Set("10000000146");
  const int d1 = s.Day(10, 1), d2 = s.Day(10, 2), d20 = s.Day(10, 20);
  Put(s, a, d1, 1, 11, 2);   // 108
  Put(s, a, d2, 1, 11, 1);   // 108
  Put(s, a, d2, 2, 15, 3);   // 101 (Koordinatörlük)
  Put(s, a, d2, 3, 16, 1);   // 101 too: the same row and day
  Put(s, a, d1, 4, 1, 5);    // definitions 1..3 never count
  Put(s, a, d1, 5, 3, 5);
  Put(s, b, d1, 1, 23, 2);   // 119 ...
  s.T(b).kb[22].Set("121");  // ... moved to b's own code
  Put(s, b, d20, 1, 12, 4);  // 106, after its period's end
  s.io.Months.Find(s.io.CurrentMonthNo)->pl_d2[11] = MakeDate(2024, 10, 15);
  DetermineCurrentMonth(s.io);
  (void)c;  // no hours: no row
  WorkbookWriter w;
  ExportProgress none;
  BuildKbsSheet(w, s.e, {a, b, c}, s.Day(10, 1), s.Day(10, 31), none);
  const Sheet& sh = w.Active();
  EXPECT_EQ(w.SheetCount(), 1);
  EXPECT_EQ(Text(w, 1, 1), "TCKN");
  EXPECT_EQ(Text(w, 1, 2), "Veri Tipi");
  EXPECT_EQ(Text(w, 1, 33), "31");
  EXPECT_EQ(sh.columnWidths.at(33), 4);
  ASSERT_EQ(sh.LastRow(), 4);
  EXPECT_EQ(sh.At(2, 1).type, CellType::Number);
  EXPECT_EQ(sh.At(2, 1).number, 12345678901.0);
  EXPECT_EQ(Text(w, 2, 2), "101");
  EXPECT_EQ(Text(w, 2, 3), "0");
  EXPECT_EQ(sh.At(2, 3).type, CellType::Number);  // 0, not an empty cell
  EXPECT_EQ(Text(w, 2, 4), "4");
  EXPECT_EQ(Text(w, 3, 2), "108");
  EXPECT_EQ(Text(w, 3, 3), "2");
  EXPECT_EQ(Text(w, 3, 4), "1");
  EXPECT_EQ(Text(w, 4, 2), "121");
  EXPECT_EQ(Text(w, 4, 3), "2");
  EXPECT_EQ(KbsDayHours(s.e, b, "106", d20), 0);
  EXPECT_EQ(KbsDayHours(s.e, a, "101", d2), 4);
  EXPECT_EQ(sh.merges.size(), 0u);
}

}  // namespace
