// Every official workbook of a generated 60-teacher school, printed to PDF by
// LibreOffice and read back page by page with pdftotext: no teacher is cut by a
// page, the signatures print with the last teacher, and every word of every
// name and branch prints whole on its page.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "reports/AbsenceBook.h"
#include "reports/ApprovalBook.h"
#include "reports/TimesheetBook.h"
#include "sheets/Office.h"
#include "store/Calendar.h"
#include "store/TermCalendar.h"
#include "store/TermStore.h"

using namespace dersova;
namespace fs = std::filesystem;

namespace {

// Runs cmd through the shell and returns everything it printed to standard output. When popen
// fails the result is empty, so Print returns no pages and the page-count checks fail.
std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  // fgets stops at a newline or after 4095 bytes, so a long line arrives in several pieces, which
  // are appended in order.
  std::array<char, 4096> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  pclose(p);
  return out;
}

// Splits on any run of whitespace. The padding that pdftotext -layout adds, and a line break
// inside a wrapped name, both vanish. An all-blank text gives no words.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct PrintedPages : ::testing::Test {
  // The process id and the running test's name keep each test's files apart from other tests and
  // from parallel runs; SetUp empties the directory first and TearDown removes it.
  fs::path dir = fs::temp_directory_path() / ("dersova-pages-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path drive = dir / "okul";
  std::unique_ptr<TIOObj> io;
  std::unique_ptr<Engine> e;
  ExportProgress none;

  void SetUp() override {
    if (FindOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string bin = DERSOVA_BINARY_DIR;
    // The generator writes a 60-teacher 2026 term into drive, and the recalculation then runs over
    // those files, so their order matters. A nonzero exit status from either stops the test.
    ASSERT_EQ(std::system((bin + "/gen_term --drive '" + drive.string() + "' --teachers 60 --year 2026 >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((bin + "/dersova-cli --drive '" + drive.string() + "' recalc >/dev/null").c_str()), 0);
    io = std::make_unique<TIOObj>(drive);
    io->OpenTerm();
    DetermineCurrentMonth(*io);
    e = std::make_unique<Engine>(*io);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Saves the workbook, prints it and returns the text of each page.
  std::vector<std::string> Print(const WorkbookWriter& w, const std::string& name) {
    const fs::path xlsx = dir / (name + ".xlsx");
    w.SaveWorkbook(xlsx.string());
    // The PDF is written into dir. pdftotext writes its text to standard output ("-") with a form
    // feed after each page.
    const std::string pdf = ConvertWithOffice(xlsx.string(), "pdf", dir.string());
    const std::string text = Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    std::vector<std::string> pages;
    // Cuts the text at each form feed. A missing feed is clamped to the text's end, so the last
    // piece still counts. For "A\fB\f" the pages are "A" and "B", and i stops at 4, the size.
    size_t i = 0;
    while (i < text.size()) {
      const size_t j = std::min(text.find('\f', i), text.size());
      pages.push_back(text.substr(i, j - i));
      i = j + 1;
    }
    while (!pages.empty() && Words(pages.back()).empty()) pages.pop_back();
    return pages;
  }

  // The blocks of the body: a number in column A starts one, its merge (if any) spans it.
  static std::vector<RowBlock> Blocks(const WorkbookWriter& w, int firstRow) {
    std::vector<RowBlock> blocks;
    const Sheet& s = w.Active();
    // A row starts a block only when column A holds a number and column B holds text. The block
    // ends on the last row of the merge starting at that row's column A, or on the row itself.
    for (int r = firstRow; r <= s.LastRow(); ++r) {
      if (s.At(r, 1).type != CellType::Number || s.At(r, 2).type != CellType::Text) continue;
      const Range m = w.MergeAt(r, 1).value_or(CellRange(r, 1));
      blocks.push_back({r, m.r2});
      // Jumping to the block's last row keeps the rows of a merge from being read as blocks of
      // their own. With A7:A8 merged, the block is {7, 8} and scanning resumes at 9.
      r = m.r2;
    }
    return blocks;
  }

  // pages: the printed text; the checks hold for the body rows from firstRow on.
  void ExpectWhole(const WorkbookWriter& w, const std::vector<std::string>& pages, int firstRow,
                   const std::vector<std::string>& lastPageTexts) {
    const Sheet& s = w.Active();
    const std::vector<RowBlock> blocks = Blocks(w, firstRow);
    ASSERT_FALSE(blocks.empty());
    // Sorted so that page k runs from breaks[k-1] to breaks[k] - 1, which the walk below relies
    // on.
    std::vector<int> breaks = s.pageBreaks;
    std::sort(breaks.begin(), breaks.end());
    // LibreOffice printed exactly the pages the breaks make: it cut no block of its own.
    ASSERT_EQ(pages.size(), breaks.size() + 1) << "a page break the workbook did not ask for";
    // Each break must land on the first row of some block, so no block is split over two pages.
    for (int b : breaks)
      EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [b](const RowBlock& k) { return k.first == b; }))
          << "break inside a block above row " << b;
    size_t page = 0;
    // Holds the current page's words with their counts. Each word a cell needs uses up one count,
    // so a name printed twice on one page must appear whole twice.
    std::map<std::string, int> tokens;
    auto load = [&](size_t k) {
      tokens.clear();
      for (const std::string& t : Words(pages[k])) ++tokens[t];
    };
    load(0);
    // Before each block, the page index moves past every break at or above the block's first row,
    // and the counts are reloaded. With breaks {40, 75}, a block starting at row 40 is checked
    // against the second page.
    for (const RowBlock& k : blocks) {
      while (page < breaks.size() && k.first >= breaks[page]) load(++page);
      for (int c = 2; c <= 3; ++c) {
        if (s.At(k.first, c).type != CellType::Text) continue;
        // The count is decremented after the comparison, so a word already at zero fails. An
        // unseen word is inserted by operator[] at zero and fails the same way.
        for (const std::string& word : Words(s.At(k.first, c).text))
          EXPECT_GT(tokens[word]--, 0) << "\"" << word << "\" of row " << k.first << " not whole on page " << page + 1;
      }
    }
    // Each text is found as a substring of the last page's raw text, so a phrase of several words
    // must print with exactly the spacing given.
    for (const std::string& t : lastPageTexts)
      EXPECT_NE(pages.back().find(t), std::string::npos) << "\"" << t << "\" not on the last page";
  }
};

TEST_F(PrintedPages, MonthlyTimesheet) {
  TimesheetInput in;
  ASSERT_TRUE(ViewInputForMonth(*e, in));
  WorkbookWriter w;
  BuildTimesheet(w, *e, in, none);
  const std::vector<std::string> pages = Print(w, "aylik");
  EXPECT_GT(pages.size(), 2u);
  const OptionRecord& o = e->Opt();
  // The monthly body starts at row 7. The last page must carry both signer labels and each
  // signer's first line from the options.
  ExpectWhole(w, pages, 7,
              {"Düzenleyen", "Onaylayan", "İmzası", o.Signer1Line1.Get(), o.Signer2Line1.Get()});
}

TEST_F(PrintedPages, WeeklyTimesheet) {
  TimesheetInput in;
  ASSERT_TRUE(ViewInputForMonth(*e, in));
  // Same month and teachers in the weekly layout, whose body starts at row 10.
  in.weekly = true;
  WorkbookWriter w;
  BuildTimesheet(w, *e, in, none);
  const std::vector<std::string> pages = Print(w, "haftalik");
  EXPECT_GT(pages.size(), 2u);
  ExpectWhole(w, pages, 10, {"DÜZENLEYEN (MUTEMET)", "GERÇEKLEŞTİRME GÖREVLİSİ", "HARCAMA YETKİLİSİ"});
}

TEST_F(PrintedPages, ApprovalTable) {
  WorkbookWriter w;
  BuildApproval(w, *e, AllTeacherNumbers(*io), *ApprovalWeekOf(*e, "13.10.2026"), none);
  const std::vector<std::string> pages = Print(w, "onay");
  EXPECT_GT(pages.size(), 1u);
  ExpectWhole(w, pages, 8, {"*RG:26378"});
}

TEST_F(PrintedPages, MonthlyAbsenceBook) {
  WorkbookWriter w;
  // October 2026 for the teachers AbsenceBookTeachers returns with all three flags set; nothing is
  // required on the last page.
  BuildAbsenceMonth(w, *e, AbsenceBookTeachers(*io, true, true, true), MakeDate(2026, 10, 1), none);
  const std::vector<std::string> pages = Print(w, "devamsizlik");
  EXPECT_GT(pages.size(), 2u);
  ExpectWhole(w, pages, 7, {});
}

TEST_F(PrintedPages, YearlyAbsenceBook) {
  WorkbookWriter w;
  // The number of the first teacher record in io. The yearly book sets no minimum page count.
  const int teacher = (*io->Teachers.begin())->No;
  BuildAbsenceYear(w, *e, teacher, none);
  const std::vector<std::string> pages = Print(w, "yillik");
  ExpectWhole(w, pages, 7, {});
  // The teacher's name and branch head the book, whole.
  for (const std::string& word : Words(e->Teacher(teacher)->Name.Get() + " " + e->Teacher(teacher)->Branch.Get()))
    EXPECT_NE(pages.front().find(word), std::string::npos) << word;
}

}  // namespace
