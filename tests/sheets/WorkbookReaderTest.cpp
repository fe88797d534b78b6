// Reading workbooks that other programs wrote: LibreOffice (.xls BIFF8 and .xlsx)
// and openpyxl (.xlsx). The fixtures come from tests/fixtures/staff/make_staff_lists.sh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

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
