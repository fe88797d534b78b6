// dersova-cli recalc run as its own process on a term written to disk: the saved
// teacher file must hold exactly what the engine computes in process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Timesheet.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermCalendar.h"

namespace dersova::test {
namespace {

namespace fs = std::filesystem;

class RecalcCommandTest : public ::testing::Test {
 protected:
  RecalcCommandTest() {
    root = fs::temp_directory_path() / ("dersova-recalc-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~RecalcCommandTest() override { fs::remove_all(root); }

  // Runs the command; returns its exit code and fills out with its output.
  int RunCli(std::string& out) {
    const fs::path outFile = root / "out.txt";
    const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + root.string() +
                            "' recalc > '" + outFile.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A term of 2024 with two teachers' lessons; September 2024 as the month when asked.
  void WriteTerm(bool withMonth) {
    TIOObj io(root);
    io.OpenTerm(today);
    Engine e(io);
    for (int i = 0; i < 2; ++i) {
      auto r = std::make_unique<TeacherType>();
      NewRecord(io.Teachers, *r);
      const int t = io.Teachers.AddOwned(std::move(r)).No;
      for (int w : {1, 3, 6, 7})
        for (int d = 7 * (w - 1) + 1; d <= 7 * (w - 1) + 5; ++d)
          for (int h = 1; h <= 4 + i; ++h) SetHour(e, t, d, h, 1, 1);
      SetHour(e, t, 9, 1, 2, 1);
    }
    if (withMonth) {
      MonthType m;
      NewRecord(io.Months, m);
      m.Current = 1;
      for (int f = 0; f < kPayDefs; ++f) {
        m.pl_d1[f] = MakeDate(2024, 9, 1);
        m.pl_d2[f] = MakeDate(2024, 9, 30);
      }
      io.Months.AddRecord(m);
    }
    io.SaveAll();
  }

  const int today = MakeDate(2024, 10, 1);
  fs::path root;
};

TEST_F(RecalcCommandTest, SavesWhatTheEngineComputes) {
  WriteTerm(true);
  // Expected: the same steps in process on the same files.
  TIOObj expected(root);
  expected.OpenTerm(today);
  DetermineCurrentMonth(expected);
  Engine e(expected);
  e.IgnorePeriods = true;
  e.RecalcWeeks = 6;  // 01.09.2024 (a Sunday) .. 30.09.2024 touch six weeks from term day 1
  e.Calc.RecalculateAll(1);

  std::string out;
  ASSERT_EQ(RunCli(out), 0) << out;
  EXPECT_NE(out.find("\"firstDay\": 1, \"weeks\": 6, \"teachers\": 2"), std::string::npos) << out;

  TIOObj saved(root);
  saved.OpenTerm(today);
  ASSERT_EQ(saved.Teachers.Count(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(std::memcmp(&saved.Teachers[i], &expected.Teachers[i], sizeof(TeacherType)), 0) << i;
  // Weeks 1 and 3 were calculated, week 7 lies outside the month.
  int paid[8] = {};
  for (int d = 1; d <= 49; ++d)
    for (int h = 1; h <= kDayHours; ++h) paid[(d - 1) / 7 + 1] += saved.Teachers[0].Hour(d, h).Counts[3];
  EXPECT_EQ(paid[1], 5);
  EXPECT_EQ(paid[3], 5);
  EXPECT_EQ(paid[7], 0);
}

TEST_F(RecalcCommandTest, WithoutAMonthNothingIsSaved) {
  WriteTerm(false);
  const fs::path teacherFile = root / "Ordema" / "Dersova" / "2024" / "teacher.fr2";
  const std::string before = ReadWholeFile(teacherFile);
  std::string out;
  EXPECT_EQ(RunCli(out), 1);
  EXPECT_NE(out.find("puantaj ayı yok"), std::string::npos) << out;
  EXPECT_EQ(ReadWholeFile(teacherFile), before);
}

}  // namespace
}  // namespace dersova::test
