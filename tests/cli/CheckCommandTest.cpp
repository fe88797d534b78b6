// dersova-cli check: the month's check of a generated school with one fault of each kind
// planted, read from the command's JSON by another program; the command changes no file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "cli/CliProcess.h"
#include "refdata/Tckn.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
#include "store/TermCalendar.h"
#include "workspace/Workspace.h"

namespace fs = std::filesystem;
using namespace dersova;
using dersova::test::Cli;
using dersova::test::CliRun;
using dersova::test::IsJson;
using dersova::test::Quote;

namespace {

// Every file under the folder with its bytes, but the lock (its holder note changes).
std::map<std::string, std::string> Files(const fs::path& root) {
  // Keyed by full path, so comparing two maps checks both which files exist and their bytes.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() != "dersova.lock") out[e.path().string()] = ReadWholeFile(e.path());
  return out;
}

// The findings as "kind No week day [other]" lines, by Python's JSON parser.
std::string Summary(const std::string& json) {
  // The process id in the name keeps concurrent test runs from sharing one temporary file.
  const fs::path f = fs::temp_directory_path() / ("dersova-check-" + std::to_string(::getpid()) + ".json");
  WriteFileAtomic(f, json);
  // Python prints a JSON null as None, and the last field is True only when the finding's text is
  // not empty.
  const std::string out = test::ReadPipe(
      "/usr/bin/python3 -c 'import json,sys\n"
      "d = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
      "for x in d[\"findings\"]:\n"
      "    o = x.get(\"other\")\n"
      "    print(x[\"kind\"], x[\"No\"], x[\"week\"], x[\"day\"], o[\"No\"] if o else \"-\", bool(x[\"text\"]))' " +
      Quote(f.string()));
  std::error_code ec;
  fs::remove(f, ec);
  return out;
}

TEST(CheckCommand, FindsThePlantedFaultsAndChangesNoFile) {
  std::string tmpl = (fs::temp_directory_path() / "dersova-cli-check-XXXXXX").string();
  // mkdtemp fills the XXXXXX of tmpl in place, which is why tmpl is a mutable string and not a
  // temporary.
  const fs::path root = mkdtemp(tmpl.data());
  const std::string drive = (root / "okul").string(), D = "--drive " + Quote(drive) + " ";
  int rc = -1;
  test::ReadPipe(Quote(std::string(DERSOVA_BINARY_DIR) + "/gen_term") + " --drive " + Quote(drive) +
                     " --teachers 10 --year 2025 --seed 3 >/dev/null 2>&1",
                 &rc);
  ASSERT_EQ(rc, 0);
  // A recalculated generated school must give an empty findings list, so each finding below comes
  // from one planted fault.
  ASSERT_EQ(Cli(D + "--quiet recalc").rc, 0);
  const CliRun clean = Cli(D + "check");
  ASSERT_EQ(clean.rc, 0) << clean.err;
  EXPECT_NE(clean.out.find("\"findings\": [],"), std::string::npos) << clean.out;

  // One fault of each kind, as in the core's test, saved as the window would save it.
  int staleDay = 0;
  int monday6 = 0, monday13 = 0, monday20 = 0;
  {
    TIOObj io{fs::path(drive)};
    io.OpenTerm();
    DetermineCurrentMonth(io);
    Engine e(io);
    const DisplayPeriod p = ComputeDisplayPeriod(io);
    e.IgnorePeriods = true;
    e.RecalcWeeks = p.WC;
    auto T = [&](int no) -> TeacherType& { return *io.Teachers.Find(no); };
    auto day = [&](int m, int d) { return DateToTermDay(io.TermBaseDate, MakeDate(2025, m, d)); };
    // Term day numbers of three October Mondays; each fault below lands in one of their weeks.
    monday6 = day(10, 6), monday13 = day(10, 13), monday20 = day(10, 20);
    T(1).Id.Set("1234567890");  // ten digits
    // Teacher 3 gets teacher 2's Id, so the same-person finding names 2 with 3 as its other.
    T(3).Id.Set(T(2).Id.Get());
    T(4).kb[3].Set("131");
    // Moves the first nonzero Counts[3] of teacher 5 in that five-day week to Counts[2] and stops
    // there; staleDay records which day, and that day is the finding's second date.
    for (int d = monday13; d < monday13 + 5 && !staleDay; ++d)
      for (HourEntry& h : T(5).Day(d).Hours)
        if (h.Counts[3] != 0) {
          h.Counts[3] = 0;
          h.Counts[2] = 1;
          staleDay = d;
        }
    // Teacher 6's week holding October 20 gets ot zeroed and MaxPaid set to 1; the over-cap
    // finding is expected for that week.
    T(6).ot[WeekOf(monday20) - 1] = 0;
    T(6).Week(WeekOf(monday20)).MaxPaid = 1;
    // Zeroes seven whole DayEntry records of teacher 7 from Monday 6 October, and the
    // recalculation that follows starts at p.p_x1.
    for (int d = monday6; d < monday6 + 7; ++d) std::memset(static_cast<void*>(&T(7).Day(d)), 0, sizeof(DayEntry));
    e.Calc.RecalculateFrom(7, p.p_x1);
    T(8).personel = 0;  // no status: on no printed timesheet
    e.Calc.RecalculateFrom(8, p.p_x1);
    io.SaveAll();
  }
  // Zero would mean no count was moved, so the stale fault was never planted.
  ASSERT_NE(staleDay, 0);

  const fs::path dataRoot = fs::path(drive) / "Ordema" / "Dersova";
  // Snapshot taken after SaveAll, so any later difference can only come from the check command.
  const auto before = Files(dataRoot);
  const CliRun r = Cli(D + "check");
  ASSERT_EQ(r.rc, 0) << r.err;
  ASSERT_TRUE(IsJson(r.out)) << r.out;
  EXPECT_TRUE(Files(dataRoot) == before) << "check changed a file";

  TIOObj io{fs::path(drive)};
  io.OpenTerm();
  // Turns the dd.mm.yyyy text into ISO form by slicing, for example 13.10.2025 becomes 2025-10-13.
  auto date = [&](int d) {
    const std::string t = DayToDate(TermDayToDate(io.TermBaseDate, d));  // dd.mm.yyyy
    return t.substr(6) + "-" + t.substr(3, 2) + "-" + t.substr(0, 2);
  };
  // One line per kind in this order; the week and day columns hold ISO dates or None.
  EXPECT_EQ(Summary(r.out), "tckn 1 None None - True\n"
                            "same-person 2 None None 3 True\n"
                            "kbs-code 4 None None - True\n"
                            "stale 5 " + date(monday13) + " " + date(staleDay) + " - True\n"
                            "over-cap 6 " + date(monday20) + " None - True\n"
                            "no-lessons-week 7 " + date(monday6) + " None - True\n"
                            "left-out 8 None None - True\n");
  EXPECT_NE(r.out.find("\"month\": {\"No\": 2, \"Name\": \"EKİM\", \"start\": \"2025-10-01\", \"end\": \"2025-10-31\"}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"counts\": {\"tckn\": 1, \"same-person\": 1, \"kbs-code\": 1, \"stale\": 1, \"over-cap\": 1, "
                       "\"no-lessons-week\": 1, \"left-out\": 1}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"other\": {\"No\": 3, \"Name\": \"" + io.Teachers.Find(3)->Name.Get() + "\"}"),
            std::string::npos)
      << r.out;

  // Another month by its calendar month; a month no pay month starts in; bad input.
  const CliRun nov = Cli(D + "check --month 11.2025");
  EXPECT_EQ(nov.rc, 0) << nov.err;
  EXPECT_NE(nov.out.find("\"start\": \"2025-11-01\""), std::string::npos) << nov.out;
  // A well-formed month in which no pay month starts fails with 1; malformed input or an extra
  // argument is a usage error, 2.
  EXPECT_EQ(Cli(D + "check --month 07.2031").rc, 1);
  EXPECT_EQ(Cli(D + "check --month 13-2025").rc, 2);
  EXPECT_EQ(Cli(D + "check fazla").rc, 2);
  // Checked again after the failing runs too, so not even an error path may write.
  EXPECT_TRUE(Files(dataRoot) == before) << "check changed a file";

  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing at the end of the test.
  fs::remove_all(root, ec);
}

}  // namespace
