// Every restore can be undone: the current files are kept first (and only when the restore
// goes ahead), the last few such copies stay, and another school year is not restored over
// the open term without a yes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>
#include <set>

#include "TestFolder.h"
#include "archive/BackObj.h"
#include "backup/Backup.h"
#include "store/Calendar.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

std::map<std::string, std::string> DataFiles(const TIOObj& io) {
  std::map<std::string, std::string> files;
  for (const char* n : {"option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"}) files[n] = ReadFile(io.TermFile(n));
  return files;
}

std::vector<std::string> KeptCopies(const TIOObj& io) {
  std::vector<std::string> out;
  for (const std::string& n : ListBackupFiles(io.BackupFolder()))
    if (n.rfind("GERIALMAONCESI-", 0) == 0) out.push_back(n);
  return out;
}

void GenTerm(const fs::path& drive, int year, int teachers) {
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/gen_term --teachers " + std::to_string(teachers) +
                          " --year " + std::to_string(year) + " --drive '" + drive.string() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

std::pair<int, std::string> Cli(const fs::path& drive, const std::string& args) {
  const fs::path out = drive / "cli-out.txt";
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + drive.string() + "' " + args +
                          " >'" + out.string() + "' 2>&1";
  const int st = std::system(cmd.c_str());
  std::string text = ReadFile(out);
  fs::remove(out);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, text};
}

class RestoreSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    GenTerm(drive.path(), 2024, 3);
    io.OpenTerm();
    BackupTerm(io, outside.path(), "AYNI-YIL");
    GenTerm(other.path(), 2023, 2);
    TIOObj old(other.path());
    old.OpenTerm();
    BackupTerm(old, outside.path(), "GECEN-YIL");
  }
  TempFolder drive, other, outside;
  TIOObj io{drive.path()};
};

// A refused restore writes nothing at all: no copy, no changed file.
TEST_F(RestoreSafety, ARefusedRestoreWritesNoCopy) {
  std::string bytes = ReadFile(outside / "AYNI-YIL.zip");
  WriteFile(outside / "BOZUK.zip", bytes.substr(0, bytes.size() - 50));
  const auto before = DataFiles(io);
  EXPECT_THROW(RestoreTermKeepingCurrent(io, outside / "BOZUK.zip", "GERIALMAONCESI-2024-10-01-0900"), ArchiveError);
  EXPECT_THROW(RestoreTermKeepingCurrent(io, outside / "GECEN-YIL.zip", "GERIALMAONCESI-2024-10-01-0901"),
               OtherYearError);
  EXPECT_TRUE(KeptCopies(io).empty());
  EXPECT_EQ(DataFiles(io), before);
  const auto [rc, err] = Cli(drive.path(), "restore '" + (outside / "BOZUK.zip").string() + "'");
  EXPECT_EQ(rc, 1) << err;
  EXPECT_TRUE(KeptCopies(io).empty());
}

// Another school year: refused with the years named, restored when confirmed (--other-year).
TEST_F(RestoreSafety, AnotherSchoolYearNeedsAYes) {
  try {
    RestoreTermKeepingCurrent(io, outside / "GECEN-YIL.zip", "GERIALMAONCESI-2024-10-01-0900");
    FAIL() << "restored another year";
  } catch (const OtherYearError& e) {
    EXPECT_EQ(e.ArchiveYear, 2023);
    EXPECT_NE(std::string(e.what()).find("2023 - 2024"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("2024 - 2025"), std::string::npos) << e.what();
  }
  const std::string archive = "'" + (outside / "GECEN-YIL.zip").string() + "'";
  const auto refused = Cli(drive.path(), "restore " + archive);
  EXPECT_EQ(refused.first, 1);
  EXPECT_NE(refused.second.find("--other-year"), std::string::npos) << refused.second;
  const auto before = DataFiles(io);
  const auto done = Cli(drive.path(), "restore " + archive + " --other-year");
  ASSERT_EQ(done.first, 0) << done.second;
  ASSERT_EQ(KeptCopies(io).size(), 1u);
  EXPECT_NE(done.second.find(KeptCopies(io)[0]), std::string::npos) << done.second;  // the message names it
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count(), 2);
  // The copy undoes it.
  RestoreTermKeepingCurrent(io, io.BackupFolder() / KeptCopies(io)[0], "GERIALMAONCESI-2099-01-01-0000", true);
  EXPECT_EQ(DataFiles(io), before);
}

// Each restore keeps a copy; only the last few stay.
TEST_F(RestoreSafety, TheLastFewCopiesStay) {
  BackupTerm(io, io.BackupFolder(), "ELLE-ALINAN");
  std::vector<std::string> made;
  for (int minute = 0; minute < 8; ++minute) {
    const std::string name = PreRestoreBackupName(MakeDate(2024, 10, 1), 9, minute);
    made.push_back(RestoreTermKeepingCurrent(io, outside / "AYNI-YIL.zip", name).filename().string());
  }
  // The same minute twice: the second is the newer.
  made.push_back(RestoreTermKeepingCurrent(io, outside / "AYNI-YIL.zip", PreRestoreBackupName(MakeDate(2024, 10, 1), 9, 7))
                     .filename()
                     .string());
  EXPECT_EQ(made.back(), "GERIALMAONCESI-2024-10-01-0907-2.zip");
  std::vector<std::string> want(made.end() - static_cast<long>(kPreRestoreBackupsKept), made.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(KeptCopies(io), want);
  EXPECT_TRUE(fs::exists(io.BackupFolder() / "ELLE-ALINAN.zip"));  // other backups are not touched
}

// More restores within one minute than copies are kept: every copy gets a name of its
// own, in the order made, the last five stay, and the one just made is always there.
TEST_F(RestoreSafety, ManyRestoresInOneMinuteKeepTheLastFive) {
  const std::string minute = PreRestoreBackupName(MakeDate(2024, 10, 1), 9, 30);
  std::vector<std::string> made;
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const fs::path kept = RestoreTermKeepingCurrent(io, outside / "AYNI-YIL.zip", minute);
    EXPECT_TRUE(fs::exists(kept));
    made.push_back(kept.filename().string());
    EXPECT_LE(KeptCopies(io).size(), kPreRestoreBackupsKept);
  }
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());
  EXPECT_EQ(made.front(), minute + ".zip");
  EXPECT_EQ(made.back(), minute + "-8.zip");
  std::vector<std::string> want(made.end() - static_cast<long>(kPreRestoreBackupsKept), made.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(KeptCopies(io), want);
}

}  // namespace
}  // namespace dersova
