/*
 * Exercises the pay-code lookups, the grid cell builder and the term calendar on an in-memory I/O
 * object. The Fixture gives each test default options and two teachers, numbered 1 and 2 in the
 * order they are added. Each test builds a TViewObj by hand, setting its view kind, the record
 * number behind each row, optional row tags and column kinds, then reads back the text, colours
 * and alignment that ViewCell returns; row 0 is the header row. The calendar test adds months and
 * checks how the current month and its periods are chosen.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/Codes.h"
#include "store/OptionDefaults.h"
#include "store/GridCell.h"
#include "store/TableView.h"
#include "store/TermCalendar.h"

using namespace dersova;

namespace {

struct Fixture {
  test::TempDir dir;
  TIOObj io{dir.path()};
  Fixture() {
    SetOptionDefaults(io.Options);
    for (const char* n : {"AYŞE KAYA", "MEHMET ÖZ"}) {
      auto t = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *t);
      t->Name.Set(n);
      io.Teachers.AddOwned(std::move(t));
    }
  }
};

}  // namespace

TEST(Codes, TeacherOwnCodesAndPruning) {
  Fixture fx;
  auto& o = fx.io.Options;
  auto& teachers = fx.io.Teachers;
  // With no own code, the teacher's code for pay definition 4 falls back to the definition's 101,
  // and teacher number 0 reads the definition as well.
  EXPECT_EQ(TeacherKbsCode(teachers, o, 1, 4), "101");
  EXPECT_FALSE(HasOwnKbsCodes(teachers, o, 1));
  teachers.Find(1)->kb[3].Set("110");
  EXPECT_EQ(TeacherKbsCode(teachers, o, 1, 4), "110");
  EXPECT_EQ(TeacherKbsCode(teachers, o, 0, 4), "101");
  EXPECT_TRUE(HasOwnKbsCodes(teachers, o, 1));
  teachers.Find(2)->kb[3].Set("101");  // same as the definition: not an own code
  EXPECT_FALSE(HasOwnKbsCodes(teachers, o, 2));
  // The first prune keeps teacher 1's 110 while the definition still reads 101; after the
  // definition changes to 106 the same call empties it.
  PruneOwnKbsCodes(teachers, o);
  EXPECT_EQ(teachers.Find(1)->kb[3].Get(), "110");  // definition still "101": kept
  o.PayDef(4).KbsCode.Set("106");
  PruneOwnKbsCodes(teachers, o);
  EXPECT_TRUE(teachers.Find(1)->kb[3].Empty());
}

TEST(TableView, CellContentByKind) {
  Fixture fx;
  TViewObj v;
  v.ViewKind = kViewPayDefs;
  v.Headers = HeaderSet(kViewPayDefs);
  // Rows holds the record number behind each grid row: row 1 shows pay definition 4 and row 2
  // definition 23, and the texts and colours below come from their defaults.
  v.RowCount = 2;
  v.Rows[1] = 4;
  v.Rows[2] = 23;
  v.ColKinds = {1, 2, 5, 6, 15, 11, 17};
  auto cell = [&](int r, int c, bool sel = false, bool foc = false) { return ViewCell(v, fx.io, r, c, sel, foc); };

  auto h = cell(0, 1);
  EXPECT_TRUE(h.header);
  EXPECT_EQ(h.text, "Adı-1");
  EXPECT_EQ(h.back, kColorSkyBlue);
  EXPECT_EQ(h.align, CellAlign::Center);

  auto rowNo = cell(1, 0);
  EXPECT_EQ(rowNo.text, "1");
  EXPECT_EQ(rowNo.back, 0xFFFFFF);  // definition 4's colours
  EXPECT_EQ(rowNo.fore, 0x0000FF);
  EXPECT_EQ(cell(2, 1).text, "Nöbet");
  EXPECT_EQ(cell(2, 1).back, kColorSilver);
  EXPECT_EQ(cell(1, 2).text, "101");  // no teacher: the definition's code
  EXPECT_EQ(cell(1, 3).text, "");  // definition 4 is no teacher-row line
  EXPECT_EQ(cell(2, 3).text, "X");
  EXPECT_EQ(cell(2, 3).x, 15);
  EXPECT_EQ(cell(2, 4).text, "Nöbet Ücreti");
  EXPECT_EQ(cell(1, 5).text, "Kesinti Yap");
  EXPECT_EQ(cell(1, 6).text, "");  // t < 1

  // With a teacher tag, kind 5 shows the teacher's own code, empty when none.
  v.RowTags[1] = 1;
  v.RowTags[2] = 1;
  fx.io.Teachers.Find(1)->kb[22].Set("110");
  // Once a row is tagged with teacher 1, column 2 shows only that teacher's own code: empty for
  // definition 4, 110 for definition 23.
  EXPECT_EQ(cell(1, 2).text, "");
  EXPECT_EQ(cell(2, 2).text, "110");
  EXPECT_EQ(cell(2, 4).text, "Ekders Yer. Geç. Gör. - Gündüz");
  fx.io.Options.HolidayKind(1).Paid[3] = 1;
  EXPECT_EQ(cell(1, 5).text, "Kesinti Yapma");
  EXPECT_EQ(cell(1, 6).text, "Girdiği Ders Saati");

  // Selection colours depend on the grid's focus.
  EXPECT_EQ(cell(1, 1, true, true).back, kColorBlue);
  EXPECT_EQ(cell(1, 1, true, true).fore, kColorWhite);
  EXPECT_EQ(cell(1, 1, true, false).back, kColorWhite);
  EXPECT_EQ(cell(1, 1, true, false).fore, kColorBlue);

  // An empty view draws nothing in its one data row.
  v.RowCount = 0;
  EXPECT_EQ(cell(1, 1).text, "");
  EXPECT_EQ(cell(1, 1).back, kColorSilver);
  // GridRowCount adds the header row and keeps one data row even for an empty view: 0 rows give 2
  // and 5 rows give 6.
  EXPECT_EQ(GridRowCount(0), 2);
  EXPECT_EQ(GridRowCount(5), 6);
}

// A text colour equal (or nearly) to its background is painted in black or white,
// whichever shows; the stored colours stay.
TEST(TableView, InvisibleTextGetsAContrast) {
  // Colours one step apart, such as 0x80FF80 and 0x80FF88, count as the same and get black;
  // 0x1A1AFF and 0x0000FF differ enough for the stored blue to be kept.
  struct Case {
    Integer back, text, painted;
  } cases[] = {{0x000000, 0x000000, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF, 0x000000}, {0x80FF80, 0x80FF88, 0x000000},
               {0x800000, 0x800000, 0xFFFFFF}, {0x80FF80, 0x000000, 0x000000}, {0x1A1AFF, 0x0000FF, 0x0000FF}};
  for (const Case& c : cases) EXPECT_EQ(ReadableTextColor(c.back, c.text), c.painted) << std::hex << c.back;

  Fixture fx;  // definition 9 ("Yönetim Görevi") is black on black by default
  TViewObj v;
  v.ViewKind = kViewPayDefs;
  v.Headers = HeaderSet(kViewPayDefs);
  v.RowCount = 1;
  v.Rows[1] = 9;
  v.ColKinds = {1};
  // The assert guards the premise taken from the defaults; ViewCell must then change only the
  // foreground and leave the stored background.
  ASSERT_EQ(fx.io.Options.PayDef(9).TextColor, fx.io.Options.PayDef(9).BackColor);
  const CellContent c = ViewCell(v, fx.io, 1, 0, false, false);
  EXPECT_EQ(c.back, fx.io.Options.PayDef(9).BackColor);
  EXPECT_NE(c.fore, c.back);
}

TEST(TableView, TeacherMonthAndTermViews) {
  Fixture fx;
  auto& io = fx.io;
  io.Teachers.Find(2)->personel = 4;
  io.Teachers.Find(2)->Week(3).SocialClub = 1;
  // CurrentWeek selects the week the week columns read: teacher 2 has SocialClub set in week 3, so
  // its cell shows the mark and teacher 1's stays empty.
  io.CurrentWeek = 3;
  TViewObj v;
  v.ViewKind = kViewTeachers;
  v.RowCount = 2;
  v.Rows[1] = 1;
  v.Rows[2] = 2;
  v.ColKinds = {0, 2, 4, 5, 8, 3};
  EXPECT_EQ(ViewCell(v, io, 2, 0, false, false).text, "2");
  EXPECT_EQ(ViewCell(v, io, 2, 1, false, false).text, "MEHMET ÖZ");
  EXPECT_EQ(ViewCell(v, io, 2, 2, false, false).text, "Sözleşmeli");
  EXPECT_EQ(ViewCell(v, io, 2, 3, false, false).text, "15");
  EXPECT_EQ(ViewCell(v, io, 2, 4, false, false).text, " X");
  EXPECT_EQ(ViewCell(v, io, 1, 4, false, false).text, "");
  EXPECT_EQ(ViewCell(v, io, 1, 5, false, false).text, "");

  MonthType m;
  NewRecord(io.Months, m);
  m.Name.Set("EKİM");
  m.pl_d1[0] = MakeDate(2024, 10, 1);
  m.pl_d2[0] = MakeDate(2024, 10, 31);
  io.Months.AddRecord(m);
  TViewObj mv;
  mv.ViewKind = kViewMonths;
  mv.RowCount = 1;
  mv.Rows[1] = 1;
  mv.ColKinds = {1, 2, 3};
  mv.Headers = HeaderSet(kViewMonths);
  EXPECT_EQ(ViewCell(mv, io, 1, 0, false, false).text, "EKİM");
  EXPECT_EQ(ViewCell(mv, io, 1, 1, false, false).text, "01.10.2024");
  EXPECT_EQ(ViewCell(mv, io, 0, 2, false, false).text, "Bit.Tar.");

  ProgType p;
  NewRecord(io.Progs, p);
  p.EduYear = 2024;
  io.Progs.AddRecord(p);
  TViewObj tv;
  tv.ViewKind = kViewTerms;
  tv.RowCount = 1;
  tv.Rows[1] = 1;
  tv.ColKinds = {0, 1};
  EXPECT_EQ(ViewCell(tv, io, 1, 1, false, false).text, "2024 - 2025");

  // The offset centres a header of the given width: (100 − 40) / 2 = 30, and for a cell only as
  // wide or narrower than the text it stays at 1.
  EXPECT_EQ(HeaderXOffset(100, 40), 30);
  EXPECT_EQ(HeaderXOffset(42, 40), 1);
  EXPECT_EQ(HeaderXOffset(30, 40), 1);
}

TEST(TermCalendar, CurrentMonthAndHolidayLookups) {
  Fixture fx;
  auto& io = fx.io;
  // With no months the current month stays 0; once months exist but none is marked, month 1 is
  // chosen and PeriodStart is left at 123.
  DetermineCurrentMonth(io);
  EXPECT_EQ(io.CurrentMonthNo, 0);
  io.Options.PeriodStart[0] = 123;
  for (int i = 0; i < 3; ++i) {
    MonthType m;
    NewRecord(io.Months, m);
    for (int f = 0; f < 30; ++f) {
      m.pl_d1[f] = 1000 * (i + 1) + f;
      m.pl_d2[f] = 1000 * (i + 1) + 30 + f;
    }
    io.Months.AddRecord(m);
  }
  DetermineCurrentMonth(io);
  EXPECT_EQ(io.CurrentMonthNo, 1);
  EXPECT_EQ(io.Options.PeriodStart[0], 123);  // nothing marked: periods untouched
  // After the marks month 2 is chosen and its thirty period pairs are copied into the options:
  // starts are 2000 + f and ends 2030 + f, so index 5 is 2005 and index 29 is 2059.
  io.Months.Find(3)->Current = 1;
  io.Months.Find(2)->Current = 2;
  DetermineCurrentMonth(io);
  EXPECT_EQ(io.CurrentMonthNo, 2);
  EXPECT_EQ(io.Options.PeriodStart[5], 2005);
  EXPECT_EQ(io.Options.PeriodEnd[29], 2059);
  // The copied periods are compared with the bound: the earliest start 2000 lies below 5000 and
  // the latest end 2059 above 500.
  EXPECT_EQ(EarliestPeriodStart(io.Options, 5000), 2000);
  EXPECT_EQ(LatestPeriodEnd(io.Options, 500), 2059);
  EXPECT_EQ(EarliestPeriodStart(io.Options, 0), 420);  // the bound wins when smaller

  // The day's holiday kind is looked up across all teachers: none gives 0, teacher 2 alone gives
  // 3, and once teacher 1 also marks the day the result is 5.
  EXPECT_EQ(HolidayKindOfDay(io.Teachers, 10), 0);
  io.Teachers.Find(2)->Day(10).DayHoliday = 3;
  EXPECT_EQ(HolidayKindOfDay(io.Teachers, 10), 3);
  io.Teachers.Find(1)->Day(10).DayHoliday = 5;
  EXPECT_EQ(HolidayKindOfDay(io.Teachers, 10), 5);
  EXPECT_TRUE(HolidayKindInUse(io.Teachers, 3));
  EXPECT_FALSE(HolidayKindInUse(io.Teachers, 4));
}
