// Loading every week of a pay month from an applied program: the command line's
// --month against the same weeks loaded one by one with --week, and its refusals.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>

#include "Fixture.h"
#include "store/ProgCopy.h"
#include "store/TermCalendar.h"

namespace dersova::schedtest {
namespace {

class MonthLoadTest : public DriveTest {
 protected:
  fs::path Archive() { return TermFolder() / "GÜZ PROGRAMI.rar"; }

  // Every file of the term folder by name (the term's data and the unpacked companion set),
  // but the change history: one month load is one record, five week loads are five.
  static std::map<std::string, std::string> TermFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file() && e.path().filename() != kHistoryFileName)
        files[e.path().filename().string()] = ReadWholeFile(e.path());
    return files;
  }

  // A copied term's start: empty timesheets. Week `settingsWeek` gets its own week
  // settings, which a load carries to the next week only when the week before it was
  // worked ("Genel Toplam" of its calculated hours).
  void EmptyTimesheetsWithSettingsIn(int settingsWeek) {
    TIOObj io(drive);
    io.OpenTerm();
    ClearAllTimesheets(io);
    for (auto& t : io.Teachers) t->Week(settingsWeek).SalaryHours = 12;
    io.SaveAll();
  }

  fs::path CopyDrive(const std::string& suffix) {
    const fs::path copy = drive.string() + suffix;
    fs::remove_all(copy);
    fs::copy(drive, copy, fs::copy_options::recursive);
    return copy;
  }

  // Runs args on another drive root of this test.
  int CliOn(const fs::path& root, const std::string& args, std::string* out = nullptr) {
    return Shell(Bin("dersova-cli") + " --drive '" + root.string() + "' " + args, out);
  }
};

// October 2024 (the generated term's current month) touches weeks 6..10: 30.09 .. 03.11.
TEST_F(MonthLoadTest, AMonthIsItsWeeksLoadedOneByOneThenRecalculated) {
  MakeTerm(12);
  EmptyTimesheetsWithSettingsIn(6);
  const std::string archive = "'" + Archive().string() + "'";
  const fs::path byWeek = CopyDrive("-weeks");
  const fs::path byMonthNoRecalc = CopyDrive("-month-norecalc");
  const fs::path byWeekNoRecalc = CopyDrive("-weeks-norecalc");

  std::string out;
  ASSERT_EQ(Cli("load-program " + archive + " --month 10.2024", &out), 0) << out;
  EXPECT_NE(out.find("\"week\": 6, \"firstDay\": 36, \"monday\": \"2024-09-30\", \"weeks\": [{\"week\": 6, "
                     "\"monday\": \"2024-09-30\"}, {\"week\": 7, \"monday\": \"2024-10-07\"}, {\"week\": 8, "
                     "\"monday\": \"2024-10-14\"}, {\"week\": 9, \"monday\": \"2024-10-21\"}, {\"week\": 10, "
                     "\"monday\": \"2024-10-28\"}], \"teachers\": 12, \"recalculated\": true, \"matched\": 12, "
                     "\"unmatched\": [], \"ambiguous\": []}"),
            std::string::npos)
      << out;
  for (int w = 6; w <= 10; ++w) ASSERT_EQ(CliOn(byWeek, "load-program " + archive + " --week " + std::to_string(w)), 0);
  ASSERT_EQ(CliOn(byWeek, "recalc"), 0);
  const auto month = TermFiles(TermFolder());
  const fs::path weekFolder = fs::path(byWeek) / fs::relative(TermFolder(), drive);
  EXPECT_EQ(month.size(), TermFiles(weekFolder).size());
  EXPECT_TRUE(month == TermFiles(weekFolder));

  // The weeks carried their settings on because each week before was calculated first.
  {
    TIOObj io(drive);
    io.OpenTerm();
    for (const auto& t : io.Teachers) EXPECT_EQ(t->Week(10).SalaryHours, 12) << t->Name.Get();
  }

  // Without the calculation, the same holds against weeks loaded with --no-recalc, and
  // then nothing is carried over (no week before was worked).
  ASSERT_EQ(CliOn(byMonthNoRecalc, "load-program " + archive + " --month 10.2024 --no-recalc", &out), 0) << out;
  EXPECT_NE(out.find("\"recalculated\": false"), std::string::npos) << out;
  for (int w = 6; w <= 10; ++w)
    ASSERT_EQ(CliOn(byWeekNoRecalc, "load-program " + archive + " --week " + std::to_string(w) + " --no-recalc"), 0);
  const auto monthNoRecalc = TermFiles(fs::path(byMonthNoRecalc) / fs::relative(TermFolder(), drive));
  EXPECT_TRUE(monthNoRecalc == TermFiles(fs::path(byWeekNoRecalc) / fs::relative(TermFolder(), drive)));
  EXPECT_NE(monthNoRecalc.at("teacher.fr2"), month.at("teacher.fr2"));
  {
    TIOObj io(byMonthNoRecalc);
    io.OpenTerm();
    for (const auto& t : io.Teachers) EXPECT_NE(t->Week(7).SalaryHours, 12) << t->Name.Get();
  }
  for (const fs::path& p : {byWeek, byMonthNoRecalc, byWeekNoRecalc}) fs::remove_all(p);
}

TEST_F(MonthLoadTest, OneTeachersMonthAndTheRefusals) {
  MakeTerm(6);
  const std::string archive = "'" + Archive().string() + "'";
  TIOObj before(drive);
  before.OpenTerm();
  const int no = before.Teachers[3].No;
  const std::string start = ReadWholeFile(TermFolder() / "teacher.fr2");

  std::string out;
  EXPECT_EQ(Cli("load-program " + archive + " --week 6 --month 10.2024", &out), 2) << out;
  EXPECT_EQ(Cli("load-program " + archive, &out), 2) << out;
  EXPECT_EQ(Cli("load-program " + archive + " --month 13.2024", &out), 2) << out;
  EXPECT_EQ(Cli("load-program " + archive + " --month 10-2024", &out), 2) << out;
  // The generated months run September to June.
  EXPECT_EQ(Cli("load-program " + archive + " --month 07.2025", &out), 1);
  EXPECT_NE(out.find("07.2025 ayında başlayan bir puantaj ayı yok"), std::string::npos) << out;
  EXPECT_EQ(Cli("load-program " + archive + " --month 10.2024 --teacher 1999", &out), 1);
  EXPECT_EQ(Cli("load-program '" + (TermFolder() / "YOK.rar").string() + "' --month 10.2024", &out), 1);
  EXPECT_EQ(ReadWholeFile(TermFolder() / "teacher.fr2"), start);

  // December 2024 (not the current month): 01.12 is a Sunday and 31.12 a Tuesday, so weeks
  // 14..19; only one teacher, nothing calculated.
  ASSERT_EQ(Cli("load-program " + archive + " --month 12.2024 --teacher " + std::to_string(no) + " --no-recalc", &out),
            0)
      << out;
  EXPECT_NE(out.find("\"weeks\": [{\"week\": 14, \"monday\": \"2024-11-25\"}"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"week\": 19, \"monday\": \"2024-12-30\"}], \"teachers\": 1, \"recalculated\": false, "
                     "\"matched\": 1,"),
            std::string::npos)
      << out;
  TIOObj after(drive);
  after.OpenTerm();
  const size_t first = offsetof(TeacherType, Dy) + (14 - 1) * 7 * sizeof(DayEntry);
  const size_t last = offsetof(TeacherType, Dy) + 19 * 7 * sizeof(DayEntry);
  for (int i = 0; i < before.Teachers.Count(); ++i) {
    const TeacherType& a = before.Teachers[i];
    const TeacherType& b = after.Teachers[i];
    if (a.No != no) {
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a.Name.Get();
      continue;
    }
    // Of the timesheet, only the days of weeks 14..19 may differ.
    EXPECT_NE(std::memcmp(reinterpret_cast<const char*>(&a) + first, reinterpret_cast<const char*>(&b) + first,
                          last - first),
              0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&a) + last, reinterpret_cast<const char*>(&b) + last,
                          sizeof a - last),
              0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&a) + offsetof(TeacherType, Dy),
                          reinterpret_cast<const char*>(&b) + offsetof(TeacherType, Dy), first - offsetof(TeacherType, Dy)),
              0);
  }
}

}  // namespace
}  // namespace dersova::schedtest
