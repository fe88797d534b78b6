// dersova-cli's term commands and the staff-list import, run as a script would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/Prog.h"

using namespace dersova;
using dersova::test::TempDir;

namespace {

struct CliResult {
  int rc;
  std::string out;
};

// Messages go to stderr: withMessages reads them too.
CliResult RunCli(const fs::path& drive, const std::string& args, bool withMessages = false) {
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + drive.string() + "' " + args +
                          (withMessages ? " 2>&1" : " 2>/dev/null");
  CliResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int st = pclose(p);
  r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

const std::string kStaff = std::string(DERSOVA_SOURCE_DIR) + "/tests/fixtures/staff/";

}  // namespace

TEST(TermCommands, NewSchoolYearFromTheCommandLine) {
  TempDir dir;
  {
    TIOObj io(dir.path());
    io.OpenTerm(MakeDate(2024, 10, 1));  // term 2024 - 2025
  }
  EXPECT_EQ(RunCli(dir.path(), "import-teachers '" + kStaff + "staff_libreoffice.xls'").rc, 0);
  EXPECT_EQ(RunCli(dir.path(), "import-teachers '" + kStaff + "not_a_workbook.xls'").rc, 1);
  {
    // A damaged .xls: refused with a message, not a crash of the command.
    const CliResult damaged = RunCli(dir.path(), "import-teachers '" + kStaff + "staff_damaged_sst.xls'", true);
    EXPECT_EQ(damaged.rc, 1);
    EXPECT_NE(damaged.out.find("staff_damaged_sst.xls\" Excel dosyası okunamadı"), std::string::npos) << damaged.out;
  }
  EXPECT_EQ(RunCli(dir.path(), "term-add 2025").rc, 0);
  EXPECT_EQ(RunCli(dir.path(), "term-add 2025").rc, 1);  // the year exists
  EXPECT_EQ(RunCli(dir.path(), "term-add yirmi").rc, 2);
  EXPECT_EQ(RunCli(dir.path(), "term-open 2031").rc, 1);
  EXPECT_EQ(RunCli(dir.path(), "term-open 2025").rc, 0);
  const CliResult list = RunCli(dir.path(), "terms");
  EXPECT_EQ(list.rc, 0);
  EXPECT_NE(list.out.find("\"EduYear\": 2025, \"open\": true"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\"EduYear\": 2024, \"open\": false"), std::string::npos) << list.out;

  EXPECT_EQ(RunCli(dir.path(), "term-copy 2024").rc, 0);  // nothing to lose: no --yes needed
  TIOObj io(dir.path());
  io.OpenTerm();
  ASSERT_EQ(io.EduYear(), 2025);
  EXPECT_EQ(io.Teachers.Count(), 6);

  // With entries in the open term a copy needs --yes; refused, it changes nothing.
  io.Teachers[0].Hour(3, 1).Counts[0] = 2;
  io.SaveAll();
  EXPECT_EQ(RunCli(dir.path(), "term-copy 2024").rc, 1);
  io.OpenTerm();
  EXPECT_EQ(TeachersWithEntries(io), 1);
  EXPECT_EQ(RunCli(dir.path(), "term-copy 2025 --yes").rc, 1);  // not from itself
  const CliResult copy = RunCli(dir.path(), "term-copy 2024 --yes", true);
  EXPECT_EQ(copy.rc, 0);
  EXPECT_NE(copy.out.find("KOPYA-ONCESI-"), std::string::npos) << copy.out;
  io.OpenTerm();
  EXPECT_EQ(TeachersWithEntries(io), 0);
  EXPECT_EQ(io.Teachers.Count(), 6);
}

// A generated school repeats names (different people, their own identity numbers): a copy
// into a new, empty year brings every one of them, and the positions of the list stay
// 1..n through a staff-list import after it.
TEST(TermCommands, CopyOfASchoolWithRepeatedNamesBringsEveryTeacher) {
  TempDir dir;
  const std::string gen = std::string(DERSOVA_BINARY_DIR) + "/gen_term --drive '" + dir.path().string() +
                          "' --teachers 60 --year 2026 > /dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  int repeated = 0;
  {
    TIOObj io(dir.path());
    io.OpenTerm();
    ASSERT_EQ(io.Teachers.Count(), 60);
    for (const auto& t : io.Teachers) repeated += FindTeacherByName(io.Teachers, t->Name.Get()) != t->No;
  }
  ASSERT_GT(repeated, 0) << "the generated school should repeat a name";
  EXPECT_EQ(RunCli(dir.path(), "term-add 2150").rc, 1);  // a year no term is opened with
  ASSERT_EQ(RunCli(dir.path(), "term-add 2027").rc, 0);
  ASSERT_EQ(RunCli(dir.path(), "term-open 2027").rc, 0);
  const CliResult copy = RunCli(dir.path(), "term-copy 2026", true);
  ASSERT_EQ(copy.rc, 0);
  EXPECT_NE(copy.out.find("60 öğretmen kopyalandı"), std::string::npos) << copy.out;
  EXPECT_EQ(copy.out.find("atlandı"), std::string::npos) << copy.out;
  ASSERT_EQ(RunCli(dir.path(), "import-teachers '" + kStaff + "staff_libreoffice.xls'").rc, 0);
  TIOObj io(dir.path());
  io.OpenTerm();
  ASSERT_EQ(io.EduYear(), 2027);
  EXPECT_EQ(io.Teachers.Count(), 66);
  for (int i = 0; i < io.Teachers.Count(); ++i) EXPECT_EQ(io.Teachers[i].RecNo, i + 1);
}
