// add-months on a generated school: the months it lacked, then nothing the second time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/CliProcess.h"
#include "store/FileIo.h"
#include "store/TermStore.h"

namespace fs = std::filesystem;
using namespace dersova;
using dersova::test::Cli;
using dersova::test::IsJson;
using dersova::test::Quote;

namespace {

// Generates a 2025 school with gen_term in a fresh temporary folder, then runs add-months twice.
// The first run prints the two missing months as JSON and saves them. The second prints an empty
// list and leaves month.fr2 byte for byte as it was.
TEST(AddMonthsTest, AddsTheMissingMonthsOnceAndSaysSo) {
  std::string tmpl = (fs::temp_directory_path() / "dersova-months-XXXXXX").string();
  const fs::path drive = mkdtemp(tmpl.data());
  int rc = -1;
  // Only the exit status of gen_term is kept, in rc; its output is discarded.
  dersova::test::ReadPipe(Quote(std::string(DERSOVA_BINARY_DIR) + "/gen_term") + " --drive " + Quote(drive.string()) +
                              " --teachers 3 --year 2025 >/dev/null 2>&1",
                          &rc);
  ASSERT_EQ(rc, 0);
  const std::string d = "--drive " + Quote(drive.string()) + " ";

  // The generated school has September to June.
  const auto first = Cli(d + "add-months");
  ASSERT_EQ(first.rc, 0) << first.err;
  EXPECT_EQ(first.out,
            "[\n  {\"No\": 11, \"Name\": \"TEMMUZ\", \"start\": \"2026-07-01\", \"end\": \"2026-07-31\"},\n"
            "  {\"No\": 12, \"Name\": \"AĞUSTOS\", \"start\": \"2026-08-01\", \"end\": \"2026-08-31\"}\n]\n");
  EXPECT_TRUE(IsJson(first.out));
  EXPECT_NE(first.err.find("2 puantaj ayı eklendi"), std::string::npos) << first.err;

  TIOObj io(drive);
  io.OpenTerm();
  // The saved months file, kept for comparison after the second run.
  const std::string months = ReadWholeFile(io.TermFolder / "month.fr2");
  ASSERT_EQ(io.Months.Count(), 12);
  // Index 1 is the second month of the year, which starts in September, so it is October; adding
  // months must not move Current.
  EXPECT_EQ(io.Months[1].Current, 1);  // October stays the current month

  const auto second = Cli(d + "add-months");
  ASSERT_EQ(second.rc, 0) << second.err;
  EXPECT_EQ(second.out, "[]\n");
  EXPECT_NE(second.err.find("Eksik ay yok"), std::string::npos) << second.err;
  EXPECT_EQ(ReadWholeFile(io.TermFolder / "month.fr2"), months);

  // An extra positional argument is a usage error, with exit code 2.
  EXPECT_EQ(Cli(d + "add-months 2025").rc, 2);
  // The help text must state the JSON shape that the command prints.
  EXPECT_NE(Cli(d + "add-months --help").out.find("[{\"No\", \"Name\", \"start\", \"end\"}]"), std::string::npos);
  std::error_code ec;
  fs::remove_all(drive, ec);
}

}  // namespace
