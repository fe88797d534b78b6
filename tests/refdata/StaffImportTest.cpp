// Teachers from a staff-list workbook written by LibreOffice and by openpyxl.
#include <gtest/gtest.h>

#include "TermFixture.h"
#include "refdata/StaffImport.h"
#include "sheets/WorkbookReader.h"
#include "refdata/Teachers.h"
#include "store/Lists.h"

using namespace dersova;
using dersova::test::TermFixture;

namespace {
// The workbooks are found under the source tree through the DERSOVA_SOURCE_DIR macro.
const fs::path kStaff = fs::path(DERSOVA_SOURCE_DIR) / "tests" / "fixtures" / "staff";

// Parameterised on the file name, so the same expectations run against each workbook listed in the
// instantiation.
class StaffImport : public TermFixture, public ::testing::WithParamInterface<const char*> {};
}  // namespace

TEST_P(StaffImport, AppendsNamedRowsSkipsTotalsAndAddsAgainOnSecondImport) {
  // One name is already in the list, so the import has a match to count.
  ASSERT_EQ(AddTeacher(io().Teachers, "MEHMET ÖZTÜRK", ""), 1);
  const StaffImportResult r = ImportTeachersFromWorkbook(io(), kStaff / GetParam());
  EXPECT_EQ(r.added, 6);
  EXPECT_EQ(r.alreadyInList, 1);  // MEHMET ÖZTÜRK was there
  EXPECT_EQ(r.skippedTotals, 2);
  EXPECT_EQ(r.leftOut, 1);  // the name in row 1200
  ASSERT_EQ(io().Teachers.Count(), 7);
  // Imported rows are appended after teacher 1 in sheet order, getting No and RecNo 2 onwards.
  const TeacherType& ayse = io().Teachers[1];
  EXPECT_EQ(ayse.Name.Get(), "AYŞE YILMAZ");
  EXPECT_EQ(ayse.Branch.Get(), "Türk Dili ve Edebiyatı");  // as written, not upper-cased
  EXPECT_EQ(ayse.No, 2);
  EXPECT_EQ(ayse.RecNo, 2);
  EXPECT_EQ(ayse.upl, 4);  // defaults of a new teacher
  EXPECT_EQ(io().Teachers[3].Name.Get(), "İSMAİL ÇAĞLAR GÜNEŞ");
  // A name beginning with TOPLAM is still imported. The two skipped totals are other rows.
  EXPECT_EQ(io().Teachers[4].Name.Get(), "TOPLAM İŞ GÜVENLİĞİ UZMANI");
  EXPECT_EQ(io().Teachers[5].Name.Get(), "ABDÜLKADİR ŞAHİNOĞLU KARAMANLI");  // 30 characters
  EXPECT_EQ(io().Teachers[5].Branch.Get(), "Beden Eğitimi ve Spor Bilimleri Alanı Öğ");  // 40

  // Saved: a reload sees them. A second import adds every teacher again.
  EXPECT_EQ(io().Teachers[6].Branch.Get(), "2024");
  // Reopening the term reads it from disk, so a count of 7 shows the import was saved.
  io().OpenTerm(MakeDate(2024, 10, 1));
  ASSERT_EQ(io().Teachers.Count(), 7);
  // Names already present are not skipped. All six are added again, and each is also counted in
  // alreadyInList.
  const StaffImportResult again = ImportTeachersFromWorkbook(io(), kStaff / GetParam());
  EXPECT_EQ(again.added, 6);
  EXPECT_EQ(again.alreadyInList, 6);
  EXPECT_EQ(io().Teachers.Count(), 13);
  EXPECT_NE(StaffImportReport(again).find("6 öğretmen eklendi."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Writers, StaffImport,
                         ::testing::Values("staff_libreoffice.xls", "staff_libreoffice.xlsx", "staff_openpyxl.xlsx"));

// A file that is no workbook throws WorkbookError before any teacher is added.
TEST_F(TermFixture, StaffImportOfBadFileAddsNothing) {
  EXPECT_THROW(ImportTeachersFromWorkbook(io(), kStaff / "not_a_workbook.xls"), WorkbookError);
  EXPECT_EQ(io().Teachers.Count(), 0);
  // Filling the list to two below the limit leaves no room for six rows. The import then throws
  // ListFullError and adds none of them, not even the first two.
  for (int i = 1; i <= kMaxRecords - 2; ++i) ASSERT_NE(AddTeacher(io().Teachers, "T" + std::to_string(i), ""), 0);
  EXPECT_THROW(ImportTeachersFromWorkbook(io(), kStaff / "staff_openpyxl.xlsx"), ListFullError);
  EXPECT_EQ(io().Teachers.Count(), kMaxRecords - 2);
}

// Only rows up to 1000 are read. The report states how many rows after it were dropped.
TEST_F(TermFixture, StaffImportSaysHowManyNamesItLeftOut) {
  const StaffImportResult r = ImportTeachersFromWorkbook(io(), kStaff / "staff_2500.xlsx");
  EXPECT_EQ(r.added, 999);  // rows 2 to 1000
  EXPECT_EQ(r.leftOut, 1501);
  EXPECT_EQ(io().Teachers.Count(), 999);
  EXPECT_NE(StaffImportReport(r).find("1000. satırdan sonraki 1501 satır alınmadı"), std::string::npos)
      << StaffImportReport(r);
}

// Each damaged file throws WorkbookError and leaves the list empty.
TEST_F(TermFixture, StaffImportOfDamagedOrInflatingFileAddsNothing) {
  for (const char* name : {"staff_damaged_sst.xls", "staff_bomb.xlsx"}) {
    EXPECT_THROW(ImportTeachersFromWorkbook(io(), kStaff / name), WorkbookError) << name;
    EXPECT_EQ(io().Teachers.Count(), 0);
  }
}
