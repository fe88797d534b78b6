// dersova-cli export run as its own process: the same workbook as in process,
// and the exit codes scripts rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/OctoberSchool.h"
#include "engine/Timesheet.h"
#include "reports/TimesheetBook.h"

using namespace dersova;
using dersova::test::OctoberSchool;
namespace fs = std::filesystem;

namespace {

// Fixture that puts hours on each October weekday for two teachers, plus one extra entry on one
// day, then recalculates and saves, since the separate process sees only what is on disk.
struct CliExport : ::testing::Test {
  OctoberSchool s{0};
  std::string err;
  CliExport() {
    for (const char* name : {"AYŞE KAYA", "BURAK ÖZ"}) {
      const int t = s.AddTeacher(name);
      s.T(t).personel = static_cast<Byte>(t);  // statuses 1 and 2: the command ticks every box
      for (int d = s.Day(10, 1); d <= s.Day(10, 31); ++d)
        if (DayWeekday(d) <= 5)
          for (int h = 1; h <= 5; ++h) SetHour(s.e, t, d, h, 1, 1);
      SetHour(s.e, t, s.Day(10, 8), 9, 23, 2);
    }
    s.e.Calc.RecalculateAll(1);
    s.io.SaveAll();
  }
  // Runs the command line in a shell, with paths single-quoted so spaces survive. Its stdout is
  // thrown away and its stderr is kept in err for failure messages.
  int Run(const std::string& args) {
    const fs::path errFile = s.Dir() / "err.txt";
    const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + s.Dir().string() + "' " +
                            args + " > /dev/null 2> '" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    err = ss.str();
    // Returns -1 when the process did not end normally, for example when a signal killed it, so
    // that case never matches an expected exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(CliExport, WritesWhatTheViewWouldPrint) {
  const fs::path out = s.Dir() / "puantaj.xlsx";
  ASSERT_EQ(Run("export timesheet --out '" + out.string() + "'"), 0) << err;
  ASSERT_TRUE(fs::exists(out));
  // In process: the view's list with every status for the current month.
  TimesheetInput in;
  // Builds the same list the view builds; asserting here stops the in-process comparison from
  // running on an empty input.
  ASSERT_TRUE(ViewInputForMonth(s.e, in));
  EXPECT_EQ(in.teachers.size(), 2u);
  WorkbookWriter w;
  ExportProgress none;
  BuildTimesheet(w, s.e, in, none);
  const fs::path mine = s.Dir() / "mine.xlsx";
  w.SaveWorkbook(mine.string());
  // The same sheet XML (the package's timestamps aside).
  auto sheetXml = [](const fs::path& f) {
    // Extracts one member of the zip package through python3; an unreadable file or a failed popen
    // yields an empty string.
    const std::string cmd = "/usr/bin/python3 -c \"import zipfile,sys; "
                            "sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())\" '" +
                            f.string() + "'";
    std::string all;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
      pclose(p);
    }
    return all;
  };
  const std::string cli = sheetXml(out);
  // Two empty extractions would compare equal, so the command's sheet must first be shown to hold
  // real content.
  EXPECT_GT(cli.size(), 1000u);
  EXPECT_EQ(cli, sheetXml(mine));
  for (const char* kind : {"weekly", "kbs"}) {
    const fs::path f = s.Dir() / (std::string(kind) + ".xlsx");
    EXPECT_EQ(Run(std::string("export ") + kind + " --out '" + f.string() + "'"), 0) << err;
    EXPECT_TRUE(fs::exists(f)) << kind;
  }
  EXPECT_EQ(Run("export approval --date 07.10.2024 --out '" + (s.Dir() / "onay.xlsx").string() + "'"), 0) << err;
}

TEST_F(CliExport, ExitCodes) {
  const std::string out = "--out '" + (s.Dir() / "x.xlsx").string() + "'";
  // Exit code 2 marks a malformed command line (no kind, no --out, an unknown kind, a stray flag),
  // before any file is touched.
  EXPECT_EQ(Run("export"), 2);
  EXPECT_EQ(Run("export timesheet"), 2);
  EXPECT_EQ(Run("export nothing " + out), 2);
  EXPECT_EQ(Run("export timesheet " + out + " --extra"), 2);
  // Exit code 1 marks a well-formed command that fails while running: an impossible date, or an
  // output folder that does not exist.
  EXPECT_EQ(Run("export approval --date 31.02.2024 " + out), 1);
  EXPECT_NE(err.find("Tarih geçerli değil"), std::string::npos) << err;
  EXPECT_EQ(Run("export kbs --out '" + (s.Dir() / "yok" / "k.xlsx").string() + "'"), 1);
  EXPECT_NE(err.find("Dosya yazılamadı"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(s.Dir() / "x.xlsx"));
}

}  // namespace
