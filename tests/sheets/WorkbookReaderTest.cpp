// Reading workbooks that other programs wrote: LibreOffice (.xls BIFF8 and .xlsx)
// and openpyxl (.xlsx). The fixtures come from tests/fixtures/staff/make_staff_lists.sh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "sheets/ChildRead.h"
#include "sheets/WorkbookReader.h"

using namespace dersova;

namespace {
const fs::path kStaff = fs::path(DERSOVA_SOURCE_DIR) / "tests" / "fixtures" / "staff";
}

class WorkbookReaderFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkbookReaderFiles, ReadsSheetOneAsText) {
  const Workbook wb = OpenWorkbook(kStaff / GetParam());
  EXPECT_EQ(wb.ReadCell(1, 1), "Adı Soyadı");
  EXPECT_EQ(wb.ReadCell(1, 11), "Branşı");
  EXPECT_EQ(wb.ReadCell(2, 1), "AYŞE YILMAZ");
  EXPECT_EQ(wb.ReadCell(2, 11), "Türk Dili ve Edebiyatı");
  EXPECT_EQ(wb.ReadCell(4, 1), "");  // an empty row
  EXPECT_EQ(wb.ReadCell(6, 1), "İSMAİL ÇAĞLAR GÜNEŞ");
  EXPECT_EQ(wb.ReadCell(11, 11), "2024");  // a number cell reads as plain digits
  EXPECT_EQ(wb.ReadCell(1200, 1), "SATIR 1000'DEN SONRA");
  EXPECT_EQ(wb.ReadCell(2, 2), "");
  EXPECT_EQ(wb.ReadCell(99999, 200), "");
  // The second sheet is not mixed into the first.
  EXPECT_EQ(wb.ReadCell(2, 1), "AYŞE YILMAZ");
  EXPECT_EQ(wb.LastRow(), 1200);
}

INSTANTIATE_TEST_SUITE_P(Writers, WorkbookReaderFiles,
                         ::testing::Values("staff_libreoffice.xls", "staff_libreoffice.xlsx", "staff_openpyxl.xlsx"));

TEST(WorkbookReader, RefusesWhatIsNotAWorkbook) {
  // A text file named .xls, a missing file, a folder, a zip that is no workbook,
  // and an .xls cut in half.
  const fs::path tmp = fs::temp_directory_path() / ("dersova-wbr-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  {
    std::ofstream(tmp / "fake.xlsx", std::ios::binary) << std::string("PK\x03\x04", 4) << "not a zip at all";
    std::ifstream in(kStaff / "staff_libreoffice.xls", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(tmp / "half.xls", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  for (const fs::path& p : {kStaff / "not_a_workbook.xls", tmp / "missing.xls", tmp, tmp / "fake.xlsx",
                            tmp / "half.xls"}) {
    try {
      OpenWorkbook(p);
      ADD_FAILURE() << p << " was read";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
    }
  }
  fs::remove_all(tmp);
}

TEST(WorkbookReader, NumberText) {
  EXPECT_EQ(NumberText(12), "12");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(1.5), "1.5");
  EXPECT_EQ(NumberText(12345678901.0), "12345678901");
}

// AddressSanitizer catches a segmentation fault itself and ends the child with exit 1:
// the child then stops halfway instead of dying by the signal. Refused either way.
#ifdef __SANITIZE_ADDRESS__
constexpr const char* kSegvSays = "yarıda kaldı";
#else
constexpr const char* kSegvSays = "çöktü";
#endif

// The .xls reader runs in a child: whatever the child does, this process goes on and the
// user gets a message naming the file.
TEST(WorkbookReader, ChildThatFailsIsRefusedAndTheProgramGoesOn) {
  const fs::path file = "/tmp/liste.xls";
  ChildLimits tight;
  tight.maxTime = std::chrono::milliseconds(500);
  tight.maxBytes = 1 << 16;
  const struct {
    const char* what;
    std::function<void(Workbook&)> read;
    const char* says;
  } cases[] = {
      {"crash", [](Workbook&) { std::raise(SIGSEGV); }, kSegvSays},
      {"abort", [](Workbook&) { std::abort(); }, "çöktü"},
      {"hang", [](Workbook&) { ::pause(); }, "saniyede bitmedi"},
      {"too much", [](Workbook& wb) { for (int r = 1; r <= 5000; ++r) wb.SetCell(r, 1, std::string(100, 'x')); },
       "çok büyük"},
      {"exits midway", [](Workbook&) { _exit(0); }, "yarıda kaldı"},
      {"refuses", [&file](Workbook&) { throw UnreadableWorkbook(file, "içinde sayfa yok"); }, "içinde sayfa yok"},
  };
  for (const auto& c : cases) {
    Workbook wb;
    try {
      ReadInChild(file, wb, c.read, tight);
      ADD_FAILURE() << c.what << " was read";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // And a child that reads brings its cells back, with the rows beyond the range counted.
  Workbook wb(WorkbookRange{10, 3});
  ReadInChild(file, wb, [](Workbook& w) {
    w.SetCell(2, 1, "AYŞE");
    w.SetCell(2, 5, "out of the columns");
    for (int r = 11; r <= 20; ++r) w.SetCell(r, 1, "x");
  });
  EXPECT_EQ(wb.ReadCell(2, 1), "AYŞE");
  EXPECT_EQ(wb.ReadCell(2, 5), "");
  EXPECT_EQ(wb.ReadCell(11, 1), "");
  EXPECT_EQ(wb.RowsBeyond(), 10);
}

TEST(WorkbookReader, RefusesDamagedAndInflatingFiles) {
  // A shared string FF FF characters long, and a package whose sheet inflates to 64 MB.
  for (const char* name : {"staff_damaged_sst.xls", "staff_bomb.xlsx"}) {
    try {
      OpenWorkbook(kStaff / name);
      ADD_FAILURE() << name << " was read";
    } catch (const WorkbookError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}
