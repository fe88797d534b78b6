#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "reports/ExportFrame.h"
#include "sheets/Office.h"
#include "sheets/TextFit.h"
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

  // Replacing merges in the middle keeps the others in the order they were made
  // (the file's order), each still found from its cells.
  WorkbookWriter v;
  for (const char* m : {"A1:B2", "D1:E1", "A4:C4", "G1:G3", "A6:B6"}) v.MergeRange(m);
  v.MergeRange("B1:D2");
  std::vector<std::string> order;
  for (const Range& m : v.Active().merges) order.push_back(m.Address());
  EXPECT_EQ(order, (std::vector<std::string>{"A4:C4", "G1:G3", "A6:B6", "B1:D2"}));
  const struct {
    int row, col;
    const char* merge;  // "" for none
  } kCells[] = {{4, 2, "A4:C4"}, {3, 7, "G1:G3"}, {6, 1, "A6:B6"}, {2, 3, "B1:D2"},
                {1, 1, ""},      {1, 5, ""},      {5, 1, ""},      {9, 9, ""}};
  for (const auto& c : kCells) {
    const auto m = v.MergeAt(c.row, c.col);
    EXPECT_EQ(m ? m->Address() : "", c.merge) << c.row << "," << c.col;
  }
}

// A word is never broken by the spreadsheet: a cell whose longest word is wider
// than it prints smaller; rows and turned heads get the height of their lines.
TEST(WorkbookWriterTest, FitTextShrinksWideWordsAndGrowsRows) {
  WorkbookWriter w;
  w.SetColumnWidth(1, 4);
  w.SetColumnWidth(2, 6);
  w.SetValue(1, 1, "MATEMATİK");
  w.SetValue(1, 2, "FEN");
  w.SetWrap("A1:B1");
  w.SetFont("A1:B1", "Calibri", 7);
  w.SetValue(2, 2, "ÜMMÜHAN ÖZTÜRK");
  w.SetWrap("B2");
  w.SetFont("B2", "Calibri", 6);
  w.SetRowHeight(2, 8);
  w.SetValue(3, 1, "Ay içinde okutmak zorunda olduğu ders saati");
  w.SetWrap("A3");
  w.SetTextUp("A3");
  w.SetFont("A3", "Calibri", 6);
  w.SetRowHeight(3, 20);
  w.FitText(Range{1, 1, 3, 2});
  const double a1 = w.StyleAt(1, 1).size;
  EXPECT_LT(a1, 7);
  EXPECT_LE(LongestWordWidth("MATEMATİK", "Calibri", a1), ColumnPoints(4) - kCellPadding);
  EXPECT_EQ(w.StyleAt(1, 2).size, 7);  // a word that fits keeps its size
  EXPECT_EQ(w.RowHeight(1), kDefaultRowHeight);
  EXPECT_EQ(w.StyleAt(2, 2).size, 6);  // two words on two lines, each whole
  EXPECT_GE(w.RowHeight(2), 2 * LineHeight("Calibri", 6));
  EXPECT_GT(w.RowHeight(3), 40);  // the turned head's lines run up the row
}

// Manual breaks fall only between blocks, a page holds as many blocks as fit,
// and the rows after the last block (totals, signatures) print with it.
TEST(WorkbookWriterTest, PageBreaksKeepBlocksTogether) {
  for (int blockRows : {1, 2, 3, 7}) {
    SCOPED_TRACE(blockRows);
    WorkbookWriter w;
    w.SetLandscape();
    w.SetMargins(10, 10, 20, 10);
    w.SetPrintTitleRows("1:2");
    w.SetRowHeight(2, 40);
    std::vector<RowBlock> blocks;
    int r = 3;
    for (int k = 0; k < 50; ++k, r += blockRows) {
      blocks.push_back({r, r + blockRows - 1});
      w.SetValue(r, 1, "x");
      if (k % 7 == 0) w.SetRowHeight(r, 30);  // some taller rows
    }
    const int tailLast = r + 6;
    w.KeepBlocksTogether(blocks, tailLast);
    std::vector<int> breaks = w.Active().pageBreaks;
    std::sort(breaks.begin(), breaks.end());
    ASSERT_FALSE(breaks.empty());
    const double room = w.PageRowsHeight(), titles = w.RowHeight(1) + w.RowHeight(2);
    auto height = [&](int a, int b) {
      double h = 0;
      for (int row = a; row <= b; ++row) h += w.RowHeight(row);
      return h;
    };
    int start = 1;
    for (size_t i = 0; i <= breaks.size(); ++i) {
      const int end = i < breaks.size() ? breaks[i] - 1 : tailLast;
      const double used = height(start, end) - (start == 1 ? titles : 0);
      EXPECT_LE(used, room) << "page " << i + 1;
      if (i < breaks.size()) {
        EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const RowBlock& b) { return b.first == breaks[i]; }));
        // The next block did not fit any more (the last one with the tail).
        const auto next = std::find_if(blocks.begin(), blocks.end(), [&](const RowBlock& b) { return b.first == breaks[i]; });
        const int nextEnd = next + 1 == blocks.end() ? tailLast : next->last;
        EXPECT_GT(used + height(breaks[i], nextEnd), room) << "page " << i + 1;
        start = breaks[i];
      }
    }
  }
}
