// Local backup and restore of a real term, the daily backup, maintenance and the
// command line, on term folders made by the data store itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>

#include "TestFolder.h"
#include "archive/BackObj.h"
#include "backup/Backup.h"
#include "backup/Maintenance.h"
#include "store/Calendar.h"
#include "store/InstanceLock.h"
#include "store/Lists.h"

namespace dersova {
namespace {

using testing::FolderNames;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// The term folder's files but sizes.fr2: a backup leaves it as it is (a backup writes
// nothing but its archive), a restore writes the archive's table there.
std::map<std::string, std::string> TermFiles(const TIOObj& io) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(io.TermFolder))
    // The change history is local: a restore adds to it instead of bringing it back.
    if (e.is_regular_file() && e.path().filename() != "sizes.fr2" && e.path().filename() != kHistoryFileName)
      files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

class BackupTest : public ::testing::Test {
 protected:
  // Three teachers, ten months and the official holidays, written by the data generator.
  void SetUp() override {
    const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/gen_term --teachers 3 --drive '" +
                            drive.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    io.OpenTerm();
  }
  void AddTeacher(const char* name) {
    TeacherType t;
    NewRecord(io.Teachers, t);
    t.Name.Set(name);
    io.Teachers.AddRecord(t);
    io.SaveAll();
  }

  TempFolder drive;
  TIOObj io{drive.path()};
};

TEST_F(BackupTest, RestoreBringsBackTheBackedUpTermByteForByte) {
  BackupTerm(io, io.TermFolder, "YEDEK-1");
  const auto backedUp = TermFiles(io);

  AddTeacher("YENİ ÖĞRETMEN");
  io.Months.DeleteRecord(1);
  io.Options.Heading1.Set("DEĞİŞTİ");
  io.SaveAll();
  io.SaveOptions();
  ASSERT_NE(TermFiles(io), backedUp);

  RestoreTerm(io, BackupPath(io.TermFolder, "YEDEK-1"));
  EXPECT_EQ(TermFiles(io), backedUp);
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count(), 3);
  EXPECT_EQ(io.Months.Count(), 10);
  EXPECT_EQ(io.Options.Heading1.Get(), "T.C.");
}

TEST_F(BackupTest, RestoreOfDamagedBackupLeavesTheTerm) {
  BackupTerm(io, drive.path(), "B");
  std::string bytes = ReadFile(drive / "B.zip");
  WriteFile(drive / "B.zip", bytes.substr(0, bytes.size() - 100));
  AddTeacher("SONRADAN EKLENEN");
  const auto before = TermFiles(io);
  EXPECT_THROW(RestoreTerm(io, drive / "B.zip"), ArchiveError);
  EXPECT_EQ(TermFiles(io), before);
}

TEST_F(BackupTest, DailyBackupIsOneFilePerDay) {
  fs::remove_all(io.BackupFolder());  // created again when missing
  const int day = MakeDate(2024, 3, 7);
  EXPECT_EQ(DailyBackup(io, day), io.TermFolder / "yedekler" / "2024x03x07.zip");
  AddTeacher("ÖĞLEDEN SONRA");
  DailyBackup(io, day);
  EXPECT_EQ(FolderNames(io.BackupFolder()), std::vector<std::string>{"2024x03x07.zip"});

  // The second backup of the day is the one kept.
  const auto now = TermFiles(io);
  io.Teachers.Clear();
  io.SaveAll();
  RestoreTerm(io, io.BackupFolder() / "2024x03x07.zip");
  EXPECT_EQ(TermFiles(io), now);

  DailyBackup(io, MakeDate(2024, 12, 31));
  EXPECT_EQ(FolderNames(io.BackupFolder()), (std::vector<std::string>{"2024x03x07.zip", "2024x12x31.zip"}));
}

TEST_F(BackupTest, BackupNamesCannotLeaveTheFolder) {
  for (const char* bad : {"", "../X", "A/B", "..", "A B", "YEDEĞİM", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(BackupTerm(io, io.TermFolder, bad), IoError);
  }
  EXPECT_TRUE(ListBackupFiles(io.TermFolder).empty());
  EXPECT_TRUE(ListBackupFiles(io.DataRoot).empty());
}

TEST(BackupName, TypedKeysAndFilter) {
  struct Case {
    char32_t key, kept;
  };
  for (const Case c : {Case{U'a', U'A'}, {U'i', U'I'}, {U'Z', U'Z'}, {U'7', U'7'}, {U'-', U'-'}, {8, 8},
                       {U' ', 0}, {U'ş', 0}, {U'ı', 0}, {U'İ', 0}, {U'.', 0}, {U'/', 0}, {U'_', 0}})
    EXPECT_EQ(BackupNameKey(c.key), c.kept) << static_cast<unsigned>(c.key);
  EXPECT_EQ(FilterBackupName("yedek mart 2024"), "YEDEKMART2024");
  EXPECT_EQ(FilterBackupName("şubat-yedeği"), "UBAT-YEDEI");
  EXPECT_EQ(FilterBackupName(std::string(40, 'a')), std::string(30, 'A'));
  EXPECT_EQ(DailyBackupName(MakeDate(2025, 1, 2)), "2025x01x02.zip");
}

TEST_F(BackupTest, ListsAndDeletesBackups) {
  for (const char* n : {"b.zip", "A.ZIP", "c.zip.txt", "notes.txt", "zip"}) WriteFile(drive / n, "x");
  fs::create_directory(drive / "d.zip");
  EXPECT_EQ(ListBackupFiles(drive.path()), (std::vector<std::string>{"A.ZIP", "b.zip"}));
  DeleteBackup(drive / "b.zip");
  EXPECT_EQ(ListBackupFiles(drive.path()), std::vector<std::string>{"A.ZIP"});
  EXPECT_THROW(DeleteBackup(drive / "b.zip"), IoError);
}

TEST_F(BackupTest, ClearTermDataEmptiesTeachersMonthsHolidaysOnly) {
  const auto before = TermFiles(io);
  const std::string global = ReadFile(io.GlobalFile);
  ClearTermData(io);
  const auto after = TermFiles(io);
  EXPECT_EQ(after.at("teacher.fr2"), "");
  EXPECT_EQ(after.at("month.fr2"), "");
  EXPECT_EQ(after.at("holiday.fr2"), "");
  EXPECT_EQ(after.at("option.fr2"), before.at("option.fr2"));
  EXPECT_EQ(after.at("macro.fr2"), before.at("macro.fr2"));
  EXPECT_EQ(ReadFile(io.GlobalFile), global);
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count() + io.Months.Count() + io.Holidays.Count(), 0);
}

int RunCli(const fs::path& drive, const std::string& args) {
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + drive.string() + "' " +
                          args + " >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST_F(BackupTest, CommandLineBacksUpAndRestores) {
  const fs::path archive = drive / "cron.zip";
  ASSERT_EQ(RunCli(drive.path(), "backup '" + archive.string() + "'"), 0);
  const auto backedUp = TermFiles(io);
  AddTeacher("CRON SONRASI");
  ASSERT_EQ(RunCli(drive.path(), "restore '" + archive.string() + "'"), 0);
  EXPECT_EQ(TermFiles(io), backedUp);

  std::string bytes = ReadFile(archive);
  bytes[bytes.size() / 2] ^= 0x55;
  WriteFile(archive, bytes);
  AddTeacher("BOZUK YEDEK ÖNCESİ");
  const auto before = TermFiles(io);
  EXPECT_EQ(RunCli(drive.path(), "restore '" + archive.string() + "'"), 1);
  EXPECT_EQ(TermFiles(io), before);
  EXPECT_EQ(RunCli(drive.path(), "backup"), 2);
}

// The exit code and what the command said on stderr.
std::pair<int, std::string> RunCliErr(const fs::path& drive, const std::string& args) {
  const fs::path err = drive / "stderr.txt";
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli " + args + " >/dev/null 2>'" +
                          err.string() + "'";
  const int rc = std::system(cmd.c_str());
  std::string text = fs::exists(err) ? ReadFile(err) : "";
  fs::remove(err);
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text};
}

// While the window runs on this data root, commands that write refuse and change
// nothing; reading is allowed.
TEST_F(BackupTest, CommandsThatWriteRefuseWhileTheWindowRuns) {
  const fs::path archive = drive / "a.zip";
  ASSERT_EQ(RunCli(drive.path(), "backup '" + archive.string() + "'"), 0);
  AddTeacher("PENCEREDE EKLENEN");
  const auto before = TermFiles(io);
  const std::string d = "--drive '" + drive.path().string() + "' ";
  {
    DataRootLock window(io.DataRoot);
    ASSERT_TRUE(window.TryTake(LockHolder::Window));
    for (const std::string& c : {"restore '" + archive.string() + "'", std::string("recalc"), std::string("resave")}) {
      SCOPED_TRACE(c);
      const auto [rc, err] = RunCliErr(drive.path(), d + c);
      EXPECT_EQ(rc, 1);
      EXPECT_NE(err.find("Dersova penceresi"), std::string::npos) << err;
    }
    EXPECT_EQ(RunCliErr(drive.path(), d + "info").first, 0);
    EXPECT_EQ(TermFiles(io), before);
  }
  // The window closed: the same command runs.
  EXPECT_EQ(RunCliErr(drive.path(), d + "restore '" + archive.string() + "'").first, 0);
  EXPECT_NE(TermFiles(io), before);
}

TEST_F(BackupTest, CommandLineUsageErrors) {
  const std::string d = "--drive '" + drive.path().string() + "' ";
  for (const std::string& args : {std::string("--drive '' info"), std::string("--drive= info"), d + "info extra",
                                  d + "resave now", d + "nosuchcommand", std::string("--drive")}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunCliErr(drive.path(), args).first, 2);
  }
}

// An archive never takes the place of a data file below <drive>/Ordema.
TEST_F(BackupTest, BackupNeverReplacesADataFile) {
  fs::create_directories(io.DataRoot / "2023");
  WriteFile(io.DataRoot / "2023" / "teacher.fr2", "another term");
  WriteFile(io.TermFolder / "notlar.txt", "not an archive");
  std::map<std::string, std::string> before;
  for (const auto& e : fs::recursive_directory_iterator(drive.path()))
    if (e.is_regular_file()) before[e.path().string()] = ReadFile(e.path());
  const std::string d = "--drive '" + drive.path().string() + "' backup ";
  for (const fs::path& target :
       {io.DataRoot / "prog.fr2", io.GlobalFile, io.TermFolder / "macro.fr2", io.TermFolder / "teacher.fr2",
        io.DataRoot / "2023" / "teacher.fr2", io.TermFolder / "notlar.txt", io.TermFolder / "yedekler",
        io.TermFolder / "yeni.fr2", drive.path() / "Ordema" / "Planokart" / "lesson.prg"}) {
    SCOPED_TRACE(target.string());
    const auto [rc, err] = RunCliErr(drive.path(), d + "'" + target.string() + "'");
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("yerine yazılamaz"), std::string::npos) << err;
  }
  std::map<std::string, std::string> after;
  for (const auto& e : fs::recursive_directory_iterator(drive.path()))
    // The log gains a line for each refused backup and the first command makes the data
    // root's lock file; no data file changes.
    if (e.is_regular_file() && e.path().filename() != "sizes.fr2" && e.path().filename() != "dersova.txt" &&
        e.path().filename() != "dersova.lock")
      after[e.path().string()] = ReadFile(e.path());
  before.erase((io.TermFolder / "sizes.fr2").string());
  EXPECT_TRUE(after == before);
  // A new archive, or one over an archive, below the data root is fine.
  EXPECT_EQ(RunCliErr(drive.path(), d + "'" + (io.BackupFolder() / "x.zip").string() + "'").first, 0);
  EXPECT_EQ(RunCliErr(drive.path(), d + "'" + (io.BackupFolder() / "x.zip").string() + "'").first, 0);
  EXPECT_TRUE(LooksLikeArchive(io.BackupFolder() / "x.zip"));
}

// A term that did not load whole is not backed up, daily or by hand.
TEST_F(BackupTest, TermThatFailedToLoadIsNotBackedUp) {
  const fs::path holidays = io.TermFolder / "holiday.fr2";
  fs::remove(holidays);
  fs::create_directory(holidays);
  EXPECT_THROW(io.OpenTerm(), IoError);
  EXPECT_THROW(DailyBackup(io, MakeDate(2024, 3, 7)), IoError);
  EXPECT_THROW(BackupTerm(io, drive.path(), "B"), IoError);
  EXPECT_TRUE(ListBackupFiles(io.BackupFolder()).empty());
  EXPECT_FALSE(fs::exists(drive / "B.zip"));
}

// The window recovers a damaged teacher file (kept aside, cut to its whole records), but
// the daily backup of that run does not replace the day's good backup with the cut term.
TEST_F(BackupTest, DamageFoundInThisRunKeepsTheDaysBackup) {
  const int day = MakeDate(2024, 3, 7);
  DailyBackup(io, day);
  const std::string good = ReadFile(DailyBackupPath(io, day));
  std::string bytes = ReadFile(io.TermFile("teacher.fr2"));
  WriteFile(io.TermFile("teacher.fr2"), bytes.substr(0, bytes.size() - 10));
  io.OpenTerm();
  ASSERT_EQ(io.DamagedFiles(), std::vector<std::string>{"teacher.fr2"});
  io.OpenTerm();  // the window reloads on every activation: the file is whole now
  try {
    DailyBackup(io, day);
    FAIL() << "the cut term was backed up";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("teacher.fr2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(DailyBackupPath(io, day)), good);
}

// Before a command runs, what a crash interrupted is finished and leftovers go.
TEST_F(BackupTest, CommandLineRecoversBeforeItRuns) {
  const fs::path leftover = io.TermFolder / "teacher.fr2.tmp999999999_0_1";
  WriteFile(leftover, std::string(1000, 'x'));
  WriteFile(io.TempFolder() / "scratch", "x");
  EXPECT_EQ(RunCli(drive.path(), "info"), 0);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_FALSE(fs::exists(io.TempFolder() / "scratch"));
}

// "Geri Al" keeps the current files first, so a wrong restore can itself be undone.
TEST_F(BackupTest, RestoreKeepsTheCurrentFilesAsABackupFirst) {
  EXPECT_EQ(PreRestoreBackupName(MakeDate(2024, 3, 7), 9, 5), "GERIALMAONCESI-2024-03-07-0905");
  EXPECT_TRUE(ValidBackupName(PreRestoreBackupName(MakeDate(2024, 12, 31), 23, 59)));
  BackupTerm(io, drive.path(), "ESKI");
  AddTeacher("GÜNCEL");
  const auto current = TermFiles(io);
  const std::string name = PreRestoreBackupName(MakeDate(2024, 3, 7), 9, 5);
  const std::string q = RestoreQuestion(drive / "ESKI.zip", name);
  EXPECT_EQ(q.rfind("\"ESKI.zip\" yedeği geri yüklenecek!", 0), 0u) << q;
  EXPECT_NE(q.find(name), std::string::npos) << q;

  EXPECT_EQ(RestoreTermKeepingCurrent(io, drive / "ESKI.zip", name), io.BackupFolder() / (name + ".zip"));
  EXPECT_NE(TermFiles(io), current);
  // The same minute again: a name of its own, the first kept backup stays.
  EXPECT_EQ(RestoreTermKeepingCurrent(io, drive / "ESKI.zip", name), io.BackupFolder() / (name + "-2.zip"));
  RestoreTerm(io, io.BackupFolder() / (name + ".zip"));
  EXPECT_TRUE(TermFiles(io) == current);
}

}  // namespace
}  // namespace dersova
