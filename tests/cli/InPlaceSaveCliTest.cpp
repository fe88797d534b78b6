// A writing command that changes one teacher writes his record into teacher.fr2 in place
// (the same file), and the file is byte for byte what `resave`, which writes every file
// anew, makes of the same term.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/CliProcess.h"
#include "store/FileIo.h"

namespace fs = std::filesystem;
using namespace dersova;
using dersova::test::Cli;
using dersova::test::Quote;
using dersova::test::ReadPipe;

TEST(InPlaceSaveCli, OneTeachersLoadIsPatchedAndIsWhatResaveWrites) {
  std::string tmpl = (fs::temp_directory_path() / "dersova-inplace-XXXXXX").string();
  const fs::path root = mkdtemp(tmpl.data());
  const std::string drive = (root / "okul").string(), D = "--drive " + Quote(drive) + " ";
  const std::string bin = std::string(DERSOVA_BINARY_DIR);
  int rc = -1;
  ReadPipe(Quote(bin + "/gen_term") + " --drive " + Quote(drive) + " --teachers 6 --year 2025 >/dev/null 2>&1", &rc);
  ASSERT_EQ(rc, 0);
  ReadPipe(Quote(bin + "/gen_companion") + " --drive " + Quote(drive) + " --from-term --applied GUZ >/dev/null 2>&1",
           &rc);
  ASSERT_EQ(rc, 0);
  const fs::path term = fs::path(drive) / "Ordema" / "Dersova" / "2025", teachers = term / "teacher.fr2";
  const std::string before = ReadWholeFile(teachers);
  const auto stamp = StampOf(teachers);
  const auto r = Cli(D + "load-program " + Quote((term / "GUZ.rar").string()) + " --week 10 --teacher 2 --no-recalc");
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::string after = ReadWholeFile(teachers);
  ASSERT_NE(after, before) << "the load changed nothing";
  EXPECT_EQ(StampOf(teachers)->ino, stamp->ino) << "rewritten instead of patched";
  // Only teacher 2's record differs.
  const size_t rs = before.size() / 6;
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(before.compare(i * rs, rs, after, i * rs, rs) != 0, i == 1) << "record " << i;
  EXPECT_NE(Cli(D + "history --teacher 2").out.find("dersova-cli load-program"), std::string::npos);
  ASSERT_EQ(Cli(D + "resave").rc, 0);
  EXPECT_EQ(ReadWholeFile(teachers), after);
  EXPECT_NE(StampOf(teachers)->ino, stamp->ino) << "resave writes every file anew";
  std::error_code ec;
  fs::remove_all(root, ec);
}
