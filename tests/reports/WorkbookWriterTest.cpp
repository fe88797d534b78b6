#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reports/ExportFrame.h"
#include "sheets/Office.h"
#include "sheets/WorkbookWriter.h"

using namespace dersova;
namespace fs = std::filesystem;

TEST(ColumnLettersTest, SpreadsheetNaming) {
  const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"}, {39, "AM"}, {40, "AN"},
                                               {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
  for (auto [n, s] : cases) EXPECT_EQ(ColumnLetters(n), s) << n;
  EXPECT_EQ(CellAddress(5, 4), "E4");
  EXPECT_EQ((Range{1, 1, 3, 3}.Address()), "A1:C3");
  const Range r = ParseRange("AH2:AL3");
  EXPECT_EQ(r.c1, 34);
  EXPECT_EQ(r.c2, 38);
  EXPECT_EQ(r.r1, 2);
  EXPECT_EQ(r.r2, 3);
  EXPECT_EQ(ParseRange("e4").c1, 5);
  for (const char* bad : {"", "A", "4", "A0", "A1:", "1A", "A1:B", "ABCD1"}) EXPECT_THROW(ParseRange(bad), ReportError) << bad;
}

TEST(WorkbookWriterTest, ValuesAsTheSpreadsheetStoresThem) {
  WorkbookWriter w;
  w.SetValue(1, 1, "0012");
  w.SetValue(1, 2, "12a");
  w.SetValue(1, 3, "");
  w.SetValue(1, 4, "-7");
  w.SetValue(1, 5, "iki\nsatır");
  w.SetValue(1, 6, "12345678901");       // an identity number
  w.SetValue(1, 7, "1234567890123456");  // too long to be exact as a number
  const Sheet& s = w.Active();
  EXPECT_EQ(s.At(1, 1).type, CellType::Number);
  EXPECT_EQ(s.At(1, 1).number, 12);
  EXPECT_EQ(s.At(1, 2).type, CellType::Text);
  EXPECT_EQ(s.At(1, 3).type, CellType::Empty);
  EXPECT_EQ(s.At(1, 4).number, -7);
  EXPECT_EQ(s.At(1, 5).text, "iki\nsatır");
  EXPECT_TRUE(w.StyleAt(1, 5).wrap);
  EXPECT_FALSE(w.StyleAt(1, 2).wrap);
  EXPECT_EQ(s.At(1, 6).number, 12345678901.0);
  EXPECT_EQ(s.At(1, 7).type, CellType::Text);
  // Writing the empty text over a value empties the cell again.
  w.SetValue(1, 1, "");
  EXPECT_EQ(s.At(1, 1).type, CellType::Empty);
}

TEST(WorkbookWriterTest, SheetsInsertedBeforeTheActiveOne) {
  WorkbookWriter w;
  w.SetValue(1, 1, "eski");
  w.AddSheet();
  w.NameSheet(1, "Puantaj");
  w.SetValue(1, 1, "yeni");
  ASSERT_EQ(w.SheetCount(), 2);
  EXPECT_EQ(w.SheetAt(1).name, "Puantaj");
  EXPECT_EQ(w.SheetAt(1).At(1, 1).text, "yeni");
  EXPECT_EQ(w.SheetAt(2).name, "Sayfa1");
  EXPECT_EQ(w.SheetAt(2).At(1, 1).text, "eski");
}

TEST(WorkbookWriterTest, RangeStylesCombineAndDeduplicate) {
  WorkbookWriter w;
  w.SetBorders("A1:C3");
  w.SetFont("A1:C3", "Arial", 10);
  w.SetFill("B2", kFillGrey25);
  w.SetTextUp(Range{1, 3, 3, 3});
  w.SetEdgeWeight(Range{1, 2, 3, 3}, kEdgeLeft, 3);
  EXPECT_EQ(w.StyleAt(1, 1).borders, 15);
  EXPECT_EQ(w.StyleAt(3, 3).font, "Arial");
  EXPECT_EQ(w.StyleAt(2, 2).fill, kFillGrey25);
  EXPECT_EQ(w.StyleAt(2, 1).fill, 0);
  EXPECT_TRUE(w.StyleAt(2, 3).textUp);
  EXPECT_EQ(w.StyleAt(2, 2).leftWeight, 3);  // the left column of the range only
  EXPECT_EQ(w.StyleAt(2, 3).leftWeight, 0);
  EXPECT_EQ(w.StyleAt(4, 4).borders, 0);     // outside every range
  // A (1,1)-like cell and a (3,1)-like cell share one style entry.
  EXPECT_EQ(w.Active().At(1, 1).style, w.Active().At(3, 1).style);
  w.SetFont("A1", "", 0, true);  // bold alone keeps name and size
  EXPECT_EQ(w.StyleAt(1, 1).font, "Arial");
  EXPECT_EQ(w.StyleAt(1, 1).size, 10);
  EXPECT_TRUE(w.StyleAt(1, 1).bold);
}

TEST(WorkbookWriterTest, MergeOverAMergeReplacesIt) {
  WorkbookWriter w;
  w.MergeRange("A1:B2");
  w.MergeRange("B2:C3");
  w.MergeRange("E5");  // a one-cell merge is no merge
  ASSERT_EQ(w.Active().merges.size(), 1u);
  EXPECT_EQ(w.MergeAt(3, 3)->Address(), "B2:C3");
  EXPECT_FALSE(w.MergeAt(1, 1));
}
