// Real files read back by other programs: openpyxl for .xlsx, libfreexl for the
// .xls that LibreOffice converted; failures leave nothing under the chosen name.
#include <freexl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "reports/ApprovalBook.h"
#include "reports/KbsSheet.h"
#include "sheets/Office.h"
#include "reports/TimesheetBook.h"

using namespace dersova;
using dersova::test::OctoberSchool;
namespace fs = std::filesystem;

namespace {

// Runs a Python script (Debian's python3, which has openpyxl) on a file; its
// output is "key=value" lines.
std::map<std::string, std::string> Python(const fs::path& dir, const std::string& script, const fs::path& file) {
  // The script begins with a fixed header that loads the workbook named by argv[1] and binds ws to
  // its first sheet, so each script can use wb and ws directly. The file is rewritten on every
  // call.
  const fs::path py = dir / "readback.py";
  std::ofstream(py) << "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\nws = wb.worksheets[0]\n"
                    << script;
  // stderr is joined to stdout, so a Python error comes back among the lines too.
  const std::string cmd = "/usr/bin/python3 '" + py.string() + "' '" + file.string() + "' 2>&1";
  std::map<std::string, std::string> out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  std::string all;
  while (fgets(buf.data(), buf.size(), p)) all += buf.data();
  pclose(p);
  std::istringstream lines(all);
  // Each line is split at its first '=': "month=EKİM" gives out["month"] = "EKİM". A line without
  // '=', such as a traceback line, is kept under "?" plus the line, so an expected key stays
  // missing and its check fails. A repeated key keeps its last value.
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    out[eq == std::string::npos ? "?" + line : line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
  }
  return out;
}

struct ReadBack : ::testing::Test {
  OctoberSchool s{0};
  fs::path dir = s.Dir() / "out";
  // Members are initialized in declaration order, so s exists before dir and a use it. a holds the
  // number AddTeacher returned.
  int a = s.AddTeacher("ŞULE İNCE");
  ExportProgress none;
  ReadBack() {
    fs::create_directories(dir);
    // The 11-digit id and the hours of 1 and 2 October are what the KBS test reads back in its two
    // data rows.
    s.T(a).Id.Set("12345678901");
    SetHour(s.e, a, s.Day(10, 1), 9, 23, 2);
    SetHour(s.e, a, s.Day(10, 2), 9, 13, 1);
  }
  // A hand-built input for teacher a over 1–31 October with fixed row lists and columns; only the
  // weekly flag differs between the two exports.
  TimesheetInput Input(bool weekly) {
    TimesheetInput in;
    in.teachers = {a};
    in.rowLists = {{13, 23}};
    in.columns = {11, 12, 13, 14, 23};
    in.F = s.Day(10, 1);
    in.L = s.Day(10, 31);
    in.weekly = weekly;
    return in;
  }
};

TEST_F(ReadBack, TimesheetThroughOpenpyxl) {
  const fs::path monthly = dir / "puantaj.xlsx", weekly = dir / "haftalik.xlsx";
  RunExport(monthly.string(), TimesheetJob(s.e, Input(false)), none);
  RunExport(weekly.string(), TimesheetJob(s.e, Input(true)), none);
  // Every value is printed as text, so the C++ side compares strings, with True, False and None
  // spelled as Python prints them.
  auto m = Python(dir, R"(
print("sheets=" + ",".join(wb.sheetnames))
merged = [str(r) for r in ws.merged_cells.ranges]
print("month_box=" + str("AM2:AN2" in merged))
print("teacher=" + str("B7:B8" in merged))
print("month=" + str(ws["AM2"].value))
print("year=" + repr(ws["AM3"].value))
print("weekend_fill=" + ws["I7"].fill.fgColor.rgb)
print("weekday_fill=" + str(ws["E7"].fill.fill_type))
print("rotation=" + str(ws["E5"].alignment.textRotation))
print("wrap_title=" + str(ws["A1"].alignment.wrap_text))
print("font=" + ws["A1"].font.name + " " + str(ws["A1"].font.sz))
print("day_width=" + str(round(ws.column_dimensions["E"].width, 1)))
print("border=" + str(ws["AN8"].border.left.style))
print("landscape=" + ws.page_setup.orientation)
print("fit=" + str(ws.page_setup.fitToHeight) + " " + str(ws.sheet_properties.pageSetUpPr.fitToPage))
print("margin_left=" + str(round(ws.page_margins.left, 3)))
)",
                  monthly);
  EXPECT_EQ(m["sheets"], "Puantaj,Sayfa1");
  EXPECT_EQ(m["month_box"], "True");
  EXPECT_EQ(m["teacher"], "True");
  EXPECT_EQ(m["month"], "EKİM");
  // repr prints a number as 2024 but a string as '2024', so this also checks that the year is
  // stored as a number.
  EXPECT_EQ(m["year"], "2024");
  EXPECT_EQ(m["weekend_fill"], "FFC0C0C0");
  EXPECT_EQ(m["weekday_fill"], "None");
  EXPECT_EQ(m["rotation"], "90");
  EXPECT_EQ(m["wrap_title"], "True");
  EXPECT_EQ(m["font"], "Arial 10.0");
  // Stored as the file format keeps widths: pixel-snapped, with the cell padding added.
  EXPECT_NEAR(std::stod(m["day_width"]) - 0.71, 1.7, 0.1);
  EXPECT_EQ(m["border"], "thin");
  EXPECT_EQ(m["landscape"], "landscape");
  EXPECT_EQ(m["fit"], "0 True");  // one page wide, as many long as it takes
  EXPECT_EQ(m["margin_left"], "0.278");  // 20 points
  auto w = Python(dir, R"(
print("titles=" + str(ws.print_title_rows))
print("week1=" + str(ws["E6"].value))
print("yellow=" + ws["E9"].fill.fgColor.rgb)
print("heading=" + str(ws["A1"].value))
)",
                  weekly);
  // The weekly sheet repeats rows 1 to 9 on every printed page.
  EXPECT_EQ(w["titles"], "$1:$9");
  EXPECT_EQ(w["week1"], "1.HAFTA");
  EXPECT_EQ(w["yellow"], "FFFFFF00");
  EXPECT_EQ(w["heading"], "EK DERS ÜCRET ÇİZELGESİ");
}

TEST_F(ReadBack, ApprovalThroughOpenpyxl) {
  const fs::path file = dir / "onay.xlsx";
  // Only teacher a is exported. Print titles end at row 7, so B8 is the first body row and holds
  // the name.
  RunExport(file.string(), ApprovalJob(s.e, {a}, *ApprovalWeekOf(s.e, "")), none);
  auto m = Python(dir, R"(
print("titles=" + str(ws.print_title_rows))
print("orientation=" + ws.page_setup.orientation)
merged = [str(r) for r in ws.merged_cells.ranges]
print("heads=" + str(all(r in merged for r in ["A1:P1", "D4:F5", "G4:P4", "O5:O7"])))
print("o_up=" + str(ws["O5"].alignment.textRotation))
print("head_lines=" + str(ws["B4"].value.count("\n")))
print("bold=" + str(ws["A1"].font.b))
print("width_b=" + str(round(ws.column_dimensions["B"].width, 1)))
print("name=" + str(ws["B8"].value))
)",
                  file);
  EXPECT_EQ(m["titles"], "$1:$7");
  EXPECT_EQ(m["orientation"], "landscape");
  EXPECT_EQ(m["heads"], "True");
  EXPECT_EQ(m["o_up"], "90");
  // One newline in B4 means its heading is two lines.
  EXPECT_EQ(m["head_lines"], "1");
  EXPECT_EQ(m["bold"], "True");
  // Uses the same padding allowance as day_width: the stored width less 0.71 must be within 0.1 of
  // 22.29.
  EXPECT_NEAR(std::stod(m["width_b"]) - 0.71, 22.29, 0.1);
  EXPECT_EQ(m["name"], "ŞULE İNCE");
}

TEST_F(ReadBack, KbsSheetAsXlsThroughFreexl) {
  // The .xls is produced through LibreOffice, so without it there is nothing to read.
  if (FindOffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
  const fs::path file = dir / "kbs.xls";
  RunExport(file.string(), KbsJob(s.e, {a}, s.Day(10, 1), s.Day(10, 31)), none);
  const void* h = nullptr;
  ASSERT_EQ(freexl_open(file.c_str(), &h), FREEXL_OK);  // a real BIFF8 file, not a renamed .xlsx
  ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
  unsigned rows = 0;
  unsigned short cols = 0;
  freexl_worksheet_dimensions(h, &rows, &cols);
  // freexl counts rows and columns from 0, so cell(0, 32) is the 33rd and last column. Integers
  // print as they are, doubles are cut to whole numbers, texts print as stored and other types as
  // "". A failed read gives "?", so it cannot pass for an empty cell.
  auto cell = [h](unsigned r, unsigned short c) {
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) return std::string("?");
    switch (v.type) {
      case FREEXL_CELL_INT: return std::to_string(v.value.int_value);
      case FREEXL_CELL_DOUBLE: return std::to_string(static_cast<long long>(v.value.double_value));
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT: return std::string(v.value.text_value);
      default: return std::string();
    }
  };
  EXPECT_EQ(rows, 3u);  // header, 107 (exam), 119 (duty)
  EXPECT_EQ(cols, 33u);
  EXPECT_EQ(cell(0, 0), "TCKN");
  EXPECT_EQ(cell(0, 32), "31");
  EXPECT_EQ(cell(1, 0), "12345678901");
  EXPECT_EQ(cell(1, 1), "107");
  EXPECT_EQ(cell(1, 3), "1");
  EXPECT_EQ(cell(2, 1), "119");
  EXPECT_EQ(cell(2, 2), "2");
  EXPECT_EQ(cell(2, 3), "0");
  freexl_close(h);
}

// Without LibreOffice: a .xls timesheet fails with a message and leaves the file
// that was there; the KBS sheet falls back to .xlsx under the same name.
TEST_F(ReadBack, WithoutLibreOffice) {
  // The variable is saved, pointed at a path that does not exist, and restored at the end, or
  // unset again if it was unset before.
  const char* old = std::getenv("DERSOVA_SOFFICE");
  const std::string saved = old ? old : "";
  setenv("DERSOVA_SOFFICE", (dir / "no-such-soffice").c_str(), 1);
  const fs::path xls = dir / "puantaj.xls";
  // A file already stands at the target, so the test can show that a failed export leaves it as it
  // was.
  std::ofstream(xls) << "önceki";
  // RunExport must throw a ReportError whose message names LibreOffice; returning normally counts
  // as a failure.
  try {
    RunExport(xls.string(), TimesheetJob(s.e, Input(false)), none);
    ADD_FAILURE() << "no error";
  } catch (const ReportError& e) {
    EXPECT_NE(std::string(e.what()).find("LibreOffice"), std::string::npos);
  }
  std::ifstream in(xls);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "önceki");
  const fs::path kbs = dir / "kbs.xls";
  // With the same missing office, the KBS export still succeeds under the .xls name. A zip
  // archive, which .xlsx is, begins with "PK".
  RunExport(kbs.string(), KbsJob(s.e, {a}, s.Day(10, 1), s.Day(10, 31)), none);
  std::ifstream k(kbs, std::ios::binary);
  char magic[2] = {};
  k.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");  // .xlsx content
  // Nothing half-written beside them.
  int files = 0;
  // The script file is left out of the count. Only the two targets may remain, so any temporary or
  // half-written file pushes the count past 2.
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() != ".py";
  EXPECT_EQ(files, 2);
  if (old)
    setenv("DERSOVA_SOFFICE", saved.c_str(), 1);
  else
    unsetenv("DERSOVA_SOFFICE");
}

TEST_F(ReadBack, UnwritableTargetIsAClearError) {
  // The parent directory "yok" is never created, so writing must fail with "Dosya yazılamadı" in
  // the message and no file may appear.
  const fs::path target = dir / "yok" / "puantaj.xlsx";
  try {
    RunExport(target.string(), TimesheetJob(s.e, Input(false)), none);
    ADD_FAILURE() << "no error";
  } catch (const ReportError& e) {
    EXPECT_NE(std::string(e.what()).find("Dosya yazılamadı"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
