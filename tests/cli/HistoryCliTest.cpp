// The history as a school's IT person reads it: a program load, a recalculation and a
// restore each leave exactly the cells they changed, under their command's name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "cli/CliProcess.h"
#include "store/History.h"
#include "store/Records.h"

namespace fs = std::filesystem;
using namespace dersova;
using dersova::test::Cli;
using dersova::test::IsJson;
using dersova::test::Quote;
using dersova::test::ReadPipe;

namespace {

// The cells of one teacher's history entries as the command prints them, per entry:
// "source|day,hour,def,old,new;...".
std::vector<std::string> Entries(const std::string& json) {
  std::vector<std::string> out;
  const std::regex entry("\"source\": \"([^\"]*)\"[^\\[]*\"changes\": \\[([^\\]]*)\\]");
  const std::regex cell(
      "\\{\"day\": \"([0-9-]+)\", \"hour\": ([0-9]+), \"def\": ([0-9]+), \"old\": ([0-9]+), \"new\": ([0-9]+)\\}");
  for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it) {
    std::string s = (*it)[1].str() + "|";
    const std::string cells = (*it)[2].str();
    for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c)
      s += (*c)[1].str() + "," + (*c)[2].str() + "," + (*c)[3].str() + "," + (*c)[4].str() + "," + (*c)[5].str() + ";";
    out.push_back(s);
  }
  return out;
}

// The same text made from two teacher files: what the history must hold for teacher no.
std::string Expected(const std::string& source, const fs::path& before, const fs::path& after, int no,
                     int termBase) {
  std::string s = source + "|";
  for (const auto& t : DiffTeacherFilesAt(before, after))
    if (t.No == no)
      for (const auto& c : t.cells) {
        const int date = termBase + c.day - 1;
        char day[16];
        // Day numbers from 30.12.1899 as ISO dates, the way the command writes them.
        const auto ymd = std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(date - 25569)));
        std::snprintf(day, sizeof day, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                      static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
        s += std::string(day) + "," + std::to_string(c.hour) + "," + std::to_string(c.def) + "," +
             std::to_string(c.oldCount) + "," + std::to_string(c.newCount) + ";";
      }
  return s;
}

}  // namespace

TEST(HistoryCli, LoadRecalcRestoreShowTheirCells) {
  std::string tmpl = (fs::temp_directory_path() / "dersova-hist-XXXXXX").string();
  const fs::path root = mkdtemp(tmpl.data());
  const std::string drive = (root / "okul").string(), D = "--drive " + Quote(drive) + " ";
  const std::string bin = std::string(DERSOVA_BINARY_DIR);
  int rc = -1;
  ReadPipe(Quote(bin + "/gen_term") + " --drive " + Quote(drive) + " --teachers 6 --year 2025 >/dev/null 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  ReadPipe(Quote(bin + "/gen_companion") + " --drive " + Quote(drive) + " --from-term --applied GUZ >/dev/null 2>&1",
           &rc);
  ASSERT_EQ(rc, 0);
  const fs::path term = fs::path(drive) / "Ordema" / "Dersova" / "2025";
  const fs::path teachers = term / "teacher.fr2";
  // The week to load: the first of the current month, as recalc reports it.
  const auto first = Cli(D + "recalc");
  ASSERT_EQ(first.rc, 0) << first.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(first.out, m, std::regex("\"firstDay\": ([0-9]+)")));
  const int week = (std::stoi(m[1]) - 1) / 7 + 2;  // the month's second week
  ASSERT_EQ(Cli(D + "backup " + Quote((root / "before.zip").string())).rc, 0);
  // Clear the week's lessons by hand is not possible from the command line; the load
  // changes what the companion's program gives against the generated week.
  fs::copy_file(teachers, root / "t0");
  auto r = Cli(D + "load-program " + Quote((term / "GUZ.rar").string()) + " --week " + std::to_string(week) +
               " --no-recalc");
  ASSERT_EQ(r.rc, 0) << r.err;
  fs::copy_file(teachers, root / "t1");
  r = Cli(D + "recalc");
  ASSERT_EQ(r.rc, 0) << r.err;
  fs::copy_file(teachers, root / "t2");
  r = Cli(D + "restore " + Quote((root / "before.zip").string()));
  ASSERT_EQ(r.rc, 0) << r.err;
  fs::copy_file(teachers, root / "t3");

  // A teacher the load changed.
  int no = 0;
  for (const auto& t : DiffTeacherFilesAt(root / "t0", root / "t1"))
    if (!no) no = t.No;
  ASSERT_NE(no, 0) << "the load changed nothing";
  const auto h = Cli(D + "history --teacher " + std::to_string(no));
  ASSERT_EQ(h.rc, 0) << h.err;
  ASSERT_TRUE(IsJson(h.out)) << h.out;
  EXPECT_NE(h.out.find("\"user\": "), std::string::npos);
  EXPECT_TRUE(std::regex_search(h.out, std::regex("\"time\": \"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}[+-][0-9]{2}:[0-9]{2}\"")));
  // The term's base day: Monday of the week holding 1 September 2025 = 01.09.2025.
  const int base = 45901;
  std::vector<std::string> want;
  want.push_back(Expected("dersova-cli load-program", root / "t0", root / "t1", no, base));
  if (Expected("", root / "t1", root / "t2", no, base) != "|")
    want.push_back(Expected("dersova-cli recalc", root / "t1", root / "t2", no, base));
  want.push_back(Expected("dersova-cli restore", root / "t2", root / "t3", no, base));
  // The first recalc before the load may have left an entry too; the last ones are these.
  auto got = Entries(h.out);
  ASSERT_GE(got.size(), want.size()) << h.out;
  got.erase(got.begin(), got.end() - static_cast<long>(want.size()));
  EXPECT_EQ(got, want);

  // A reading command: nothing changed, nothing logged.
  EXPECT_EQ(ReadPipe("cmp " + Quote(teachers.string()) + " " + Quote((root / "t3").string())), "");
  EXPECT_EQ(Cli(D + "history --month 13.2025").rc, 2);
  EXPECT_EQ(Cli(D + "history --since 2025-02-30").rc, 2);
  EXPECT_EQ(Cli(D + "history --since 2999-01-01").out, "[]\n");
  std::error_code ec;
  fs::remove_all(root, ec);
}
