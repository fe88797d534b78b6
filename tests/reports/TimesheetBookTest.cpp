// The timesheet workbook against the in-memory sheet: cells, merges, styles.
#include <gtest/gtest.h>

#include "SheetCells.h"
#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "reports/TimesheetBook.h"

using namespace dersova;
using dersova::test::MergeOf;
using dersova::test::OctoberSchool;
using dersova::test::Text;

namespace {

// October 2024: the 1st a Tuesday, the 5th/6th a weekend. Teacher a has duty (23)
// and exam (13) and night (14) hours; b has nothing in its lines.
struct Book : ::testing::Test {
  OctoberSchool s{0};
  int a = s.AddTeacher("AYŞE KAYA"), b = s.AddTeacher("BURAK ÖZ");
  TimesheetInput in;
  Book() {
    s.T(a).Branch.Set("MATEMATİK");
    SetHour(s.e, a, s.Day(10, 1), 9, 23, 2);
    SetHour(s.e, a, s.Day(10, 5), 9, 23, 1);  // a Saturday
    SetHour(s.e, a, s.Day(10, 2), 10, 13, 3);
    SetHour(s.e, a, s.Day(10, 3), 10, 14, 1);
    s.T(a).Day(s.Day(10, 2)).DayAbsence = 3;  // "İ"
    s.io.Options.Heading1.Set("T.C.");
    s.io.Options.Heading2.Set("İLÇE");
    s.io.Options.Heading3.Set("OKUL");
    s.io.Options.Signer1Line1.Set("MÜDÜR ADI");
    s.io.Options.Signer2Line1.Set("HAZIRLAYAN ADI");
    in.teachers = {b, a};  // the view's order, not the numbers'
    in.rowLists = {{}, {23, 13, 14}};
    in.columns = {11, 12, 13, 14, 23};  // 31 days + 5 columns: XC = 40
    in.F = s.Day(10, 1);
    in.L = s.Day(10, 31);
  }
  WorkbookWriter Build() {
    WorkbookWriter w;
    ExportProgress none;
    BuildTimesheet(w, s.e, in, none);
    return w;
  }
};

TEST_F(Book, MonthlyHeaderBoxesSitAtTheRightEnd) {
  const WorkbookWriter w = Build();
  ASSERT_EQ(w.SheetCount(), 2);
  EXPECT_EQ(w.SheetAt(1).name, "Puantaj");
  EXPECT_EQ(Text(w, 1, 1), "T.C.\nİLÇE\nOKUL");
  EXPECT_EQ(MergeOf(w, "A1"), "A1:C3");
  EXPECT_EQ(w.StyleAt(1, 1).font, "Arial");
  EXPECT_EQ(MergeOf(w, "AM2"), "AM2:AN2");
  EXPECT_EQ(Text(w, 2, 39), "EKİM");
  EXPECT_EQ(Text(w, 3, 39), "2024");
  EXPECT_EQ(MergeOf(w, "AH2"), "AH2:AL2");
  EXPECT_EQ(Text(w, 2, 34), "AİT OLDUĞU AY");
  EXPECT_EQ(Text(w, 3, 34), "BÜTÇE YILI");
  EXPECT_EQ(MergeOf(w, "D1"), "D1:AG3");
  EXPECT_EQ(Text(w, 1, 4), "EK DERS ÇİZELGESİ");
  EXPECT_EQ(w.StyleAt(1, 4).size, 14);
  // Day columns E..AI, then the five definition columns AJ..AN.
  EXPECT_EQ(MergeOf(w, "E4"), "E4:AI4");
  EXPECT_EQ(Text(w, 5, 5), "Salı");
  EXPECT_EQ(Text(w, 6, 5), "1");
  EXPECT_EQ(Text(w, 6, 35), "31");
  EXPECT_TRUE(w.StyleAt(5, 5).textUp);
  EXPECT_EQ(MergeOf(w, "AJ4"), "AJ4:AJ6");
  EXPECT_EQ(Text(w, 4, 36), "Ders Dışı (Egzersiz)");
  EXPECT_TRUE(w.StyleAt(4, 36).textUp);
  EXPECT_EQ(w.Active().columnWidths.at(5), 1.7);
  EXPECT_EQ(w.Active().columnWidths.at(40), 4);
  EXPECT_EQ(w.Active().printTitleFirst, 4);
  EXPECT_EQ(w.Active().printTitleLast, 6);
}

TEST_F(Book, MonthlyTeacherRows) {
  const WorkbookWriter w = Build();
  // b: one row, sequence 1, empty label and days.
  EXPECT_EQ(Text(w, 7, 1), "1");
  EXPECT_EQ(Text(w, 7, 2), "BURAK ÖZ");
  EXPECT_EQ(Text(w, 7, 4), "");
  EXPECT_EQ(MergeOf(w, "A7"), "");
  // a: three rows 8..10, A..C and the totals merged over them.
  EXPECT_EQ(Text(w, 8, 1), "2");
  for (const char* c : {"A8", "B8", "C8"}) EXPECT_EQ(MergeOf(w, c), std::string(1, c[0]) + "8:" + c[0] + "10");
  EXPECT_EQ(MergeOf(w, "AN8"), "AN8:AN10");
  EXPECT_EQ(Text(w, 8, 4), "Nbt");
  EXPECT_EQ(Text(w, 9, 4), "Sınav");
  const int oct1 = 5, oct2 = 6, oct3 = 7, oct5 = 9;
  EXPECT_EQ(Text(w, 8, oct1), "2");
  EXPECT_EQ(Text(w, 8, oct5), "1");
  EXPECT_EQ(Text(w, 8, oct2), "İ");  // the day mark on the first row only
  EXPECT_EQ(Text(w, 9, oct2), "3");
  EXPECT_EQ(Text(w, 10, oct3), "1");
  EXPECT_EQ(w.Active().At(8, oct3).type, CellType::Empty);  // 0 is empty
  EXPECT_EQ(Text(w, 8, 40), "3");                              // duty over the month
  EXPECT_EQ(Text(w, 8, 38), "3");                              // exam
  // Weekends grey on every row, weekdays not.
  EXPECT_EQ(w.StyleAt(8, oct5).fill, kFillGrey25);
  EXPECT_EQ(w.StyleAt(10, oct5 + 1).fill, kFillGrey25);
  EXPECT_EQ(w.StyleAt(7, oct5).fill, kFillGrey25);
  EXPECT_EQ(w.StyleAt(9, oct1).fill, 0);
  // Frame A4..AN10, size 8; totals row 11; signatures from row 14.
  EXPECT_EQ(w.StyleAt(10, 40).borders, 15);
  EXPECT_EQ(w.StyleAt(10, 40).size, 8);
  EXPECT_EQ(w.StyleAt(12, 1).borders, 0);
  EXPECT_EQ(Text(w, 11, 40), "3");
  EXPECT_EQ(Text(w, 11, 4), "");
  EXPECT_EQ(w.StyleAt(11, 40).size, 10);
  EXPECT_EQ(Text(w, 14, 3), "Düzenleyen");
  EXPECT_EQ(Text(w, 15, 6), ": HAZIRLAYAN ADI");
  EXPECT_EQ(Text(w, 14, 25), "Onaylayan");
  EXPECT_EQ(Text(w, 15, 29), ": MÜDÜR ADI");
  EXPECT_EQ(Text(w, 17, 25), "İmzası");
}

TEST_F(Book, EmptyListAndNarrowPeriodStayInsideTheSheet) {
  in.teachers.clear();
  in.rowLists.clear();
  const WorkbookWriter w = Build();
  EXPECT_EQ(w.StyleAt(6, 40).borders, 15);  // the header block is framed
  EXPECT_EQ(Text(w, 10, 3), "Düzenleyen");  // totals row 7, signatures from 10
  // Two days and no columns: the header boxes keep clear of A..C.
  in.L = in.F + 1;
  in.columns.clear();
  const WorkbookWriter narrow = Build();
  EXPECT_EQ(MergeOf(narrow, "A1"), "A1:C3");
  EXPECT_EQ(Text(narrow, 2, 5), "AİT OLDUĞU AY");
}

// The save dialog's proposal: the view's school text, the month, its budget year, the title.
TEST_F(Book, ProposedFileNameNamesTheMonthAndTheWorkbook) {
  EXPECT_EQ(TimesheetFileName(s.io, false, ""), "EKİM 2024 EK DERS ÇİZELGESİ.xlsx");
  EXPECT_EQ(TimesheetFileName(s.io, true, " ANADOLU "), "ANADOLU EKİM 2024 EK DERS ÜCRET ÇİZELGESİ.xlsx");
  s.io.Months.Find(s.io.CurrentMonthNo)->Name.Set("EKİM 2024/1");  // its year already, and a separator
  EXPECT_EQ(TimesheetFileName(s.io, false, "A:B"), "A-B EKİM 2024-1 EK DERS ÇİZELGESİ.xlsx");
}

TEST(PeriodWeeksTest, WeeksCloseOnSundays) {
  OctoberSchool s(0);
  auto lengths = [](int F, int L) {
    std::vector<int> n;
    for (const WeekSpan& w : PeriodWeeks(F, L)) n.push_back(w.last - w.first + 1);
    return n;
  };
  EXPECT_EQ(lengths(s.Day(10, 2), s.Day(10, 31)), (std::vector<int>{5, 7, 7, 7, 4}));  // from a Wednesday
  EXPECT_EQ(lengths(s.Day(10, 2), s.Day(10, 27)), (std::vector<int>{5, 7, 7, 7}));     // ends on a Sunday
  EXPECT_EQ(lengths(s.Day(10, 6), s.Day(10, 6)), (std::vector<int>{1}));
  EXPECT_TRUE(PeriodWeeks(5, 4).empty());
}

TEST_F(Book, WeeklyLayout) {
  in.weekly = true;
  in.F = s.Day(10, 2);  // Wednesday: weeks of 5, 7, 7, 7, 4 days
  const WorkbookWriter w = Build();
  const Sheet& sh = w.Active();
  EXPECT_EQ(sh.printTitleFirst, 1);
  EXPECT_EQ(sh.printTitleLast, 9);
  EXPECT_EQ(MergeOf(w, "A6"), "A6:A9");
  EXPECT_EQ(Text(w, 6, 3), "Branşı\nGörevi");
  // The engine's lists decide the week and total columns; count them from the sheet.
  int x = 5, weeks = 0;
  std::vector<int> starts;
  while (Text(w, 6, x).find(".HAFTA") != std::string::npos) {
    ++weeks;
    starts.push_back(x);
    x = w.MergeAt(6, x) ? w.MergeAt(6, x)->c2 + 1 : x + 1;
  }
  ASSERT_EQ(weeks, 5);
  EXPECT_EQ(Text(w, 6, 5), "1.HAFTA");
  const int nw = (starts[1] - starts[0]) - 5;
  EXPECT_EQ(starts[2] - starts[1], 7 + nw);
  EXPECT_EQ(Text(w, 7, 5), "Çarşamba");
  EXPECT_EQ(Text(w, 8, 5), "Ekim");
  EXPECT_EQ(Text(w, 9, 5), "2");
  EXPECT_EQ(w.StyleAt(9, 5).fill, kFillYellow);
  // Teacher a (second in the list) after b's one row: rows 11..; its lines are
  // rebuilt for the period by the engine. Saturday the 5th is grey.
  EXPECT_EQ(Text(w, 11, 1), "2");
  EXPECT_EQ(w.StyleAt(11, 8).fill, kFillGrey25);
  EXPECT_EQ(Text(w, 11, 5), "3İ");  // rebuilt lines run in definition order: the exam (13) first
  if (nw > 0) {
    EXPECT_EQ(w.StyleAt(11, 10).fill, kFillLightTurquoise);
  }
  // Frame to X_last, title across it, month box at its right end.
  const Range title = *w.MergeAt(1, 1);
  const int Xlast = title.c2;
  EXPECT_EQ(title.r2, 2);
  EXPECT_EQ(Text(w, 3, Xlast - 4), "EKİM");
  EXPECT_EQ(Text(w, 3, Xlast - 10), "AY");
  EXPECT_EQ(w.StyleAt(6, Xlast).borders, 15);
  EXPECT_EQ(w.StyleAt(6, Xlast + 1).borders, 0);
}

TEST_F(Book, WeeklyPeriodOfMoreThanTenWeeksIsWrittenWhole) {
  in.weekly = true;
  in.F = s.Day(9, 2);
  in.L = s.Day(12, 31);
  const WorkbookWriter w = Build();
  int weeks = 0;
  for (int c = 5; c <= w.Active().LastColumn(); ++c)
    if (Text(w, 6, c).find(".HAFTA") != std::string::npos) ++weeks;
  EXPECT_EQ(weeks, 18);
}

}  // namespace
