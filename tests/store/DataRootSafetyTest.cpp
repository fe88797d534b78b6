// What the command line may do to a data root: reading commands never create or change a
// file, a folder without data is not taken for a new school, damage is damage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <string>

#include "TestUtil.h"
#include "store/Calendar.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::Slurp;
using dersova::test::TempDir;

namespace {

using CliRun = dersova::test::ShellRun;

// env is put before the program (for example "DERSOVA_DRIVE= "); drive empty: no --drive.
CliRun Cli(const fs::path& drive, const std::string& args, const std::string& env = "") {
  std::string cmd = env + "timeout 20 " + std::string(DERSOVA_BINARY_DIR) + "/dersova-cli ";
  if (!drive.empty()) cmd += "--drive '" + drive.string() + "' ";
  return dersova::test::RunShell(cmd + args);
}

// Every entry below root with its kind and content: what "nothing changed" means. The data
// root's lock file is not data: a command makes it when it is missing.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    // The lock, and the log that gains a line for every command that writes and every backup.
    if (it->path().filename() == "dersova.lock" || it->path().filename() == "dersova.txt") continue;
    if (it->is_symlink()) out[rel] = "link";
    else if (it->is_directory()) out[rel] = "dir";
    else if (it->is_regular_file()) out[rel] = Slurp(it->path());
    else out[rel] = "special";
  }
  return out;
}

void GenTerm(const fs::path& drive, int teachers) {
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/gen_term --teachers " + std::to_string(teachers) +
                          " --drive '" + drive.string() + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

const char* const kReadingCommands[] = {"info", "terms", "backup '@/yedek.zip'", "export timesheet --out '@/p.xlsx'",
                                        "export absence-month --month 10.2024 --out '@/d.xlsx'"};

std::string WithFolder(std::string args, const fs::path& folder) {
  for (size_t at; (at = args.find('@')) != std::string::npos;) args.replace(at, 1, folder.string());
  return args;
}

}  // namespace

// An unmounted share or a typo: no term is invented, nothing is written, and the
// nightly backup fails instead of replacing good backups with empty ones.
TEST(DataRootSafety, CommandsOnAFolderWithoutDataCreateNothing) {
  TempDir drive, out;
  for (const char* c : kReadingCommands) {
    SCOPED_TRACE(c);
    const CliRun r = Cli(drive.path(), WithFolder(c, out.path()));
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_NE(r.err.find("init"), std::string::npos) << r.err;
  }
  // A writing command does not take an empty folder for a new school either.
  EXPECT_EQ(Cli(drive.path(), "term-add 2025").rc, 1);
  EXPECT_EQ(Cli(drive.path(), "resave").rc, 1);
  EXPECT_TRUE(fs::is_empty(drive.path()));
  EXPECT_TRUE(fs::is_empty(out.path()));

  // An empty DERSOVA_DRIVE is a usage error, as --drive "" is.
  EXPECT_EQ(Cli("", "info", "DERSOVA_DRIVE= HOME='" + drive.path().string() + "' ").rc, 2);
  EXPECT_TRUE(fs::is_empty(drive.path()));

  // init makes the data root, once.
  EXPECT_EQ(Cli(drive.path(), "init").rc, 0);
  EXPECT_TRUE(fs::exists(drive.path() / "Ordema" / "Dersova" / "prog.fr2"));
  EXPECT_EQ(Cli(drive.path(), "info").rc, 0);
  const CliRun again = Cli(drive.path(), "init");
  EXPECT_EQ(again.rc, 1);
  EXPECT_FALSE(again.err.empty());
  EXPECT_EQ(Cli(drive.path(), "init extra").rc, 2);
}

// A damaged teacher file: reading commands leave every file as it is; backup refuses and
// names the file.
TEST(DataRootSafety, ReadingCommandsOnADamagedTermChangeNoFile) {
  TempDir drive, out;
  GenTerm(drive.path(), 4);
  TIOObj io(drive.path());
  io.OpenTerm();
  const fs::path teachers = io.TermFile("teacher.fr2");
  std::string bytes = Slurp(teachers);
  bytes.resize(bytes.size() - 1000);  // the last record cut short
  WriteFileAtomic(teachers, bytes);
  const auto before = Snapshot(drive.path());

  const CliRun info = Cli(drive.path(), "info");
  EXPECT_EQ(info.rc, 0);
  EXPECT_NE(info.err.find("teacher.fr2"), std::string::npos) << info.err;
  EXPECT_EQ(Cli(drive.path(), "terms").rc, 0);
  const CliRun backup = Cli(drive.path(), "backup '" + (out.path() / "gece.zip").string() + "'");
  EXPECT_EQ(backup.rc, 1);
  EXPECT_NE(backup.err.find("teacher.fr2"), std::string::npos) << backup.err;
  EXPECT_FALSE(fs::exists(out.path() / "gece.zip"));
  EXPECT_TRUE(Snapshot(drive.path()) == before);
}

// A backup writes only its archive: not even the size table of the term folder.
TEST(DataRootSafety, BackupWritesNothingButTheArchive) {
  TempDir drive, out;
  GenTerm(drive.path(), 3);
  TIOObj io(drive.path());
  io.OpenTerm();
  // A stale table on disk: the archive must describe the files, and the disk stays as it was.
  WriteFileAtomic(io.TermFile("sizes.fr2"), std::string(80, '\x07'));
  const auto before = Snapshot(drive.path());
  const fs::path archive = out.path() / "gece.zip";
  ASSERT_EQ(Cli(drive.path(), "backup '" + archive.string() + "'").rc, 0);
  EXPECT_TRUE(Snapshot(drive.path()) == before);
  fs::remove(io.TermFile("sizes.fr2"));  // not needed for a backup either
  ASSERT_EQ(Cli(drive.path(), "backup '" + archive.string() + "'").rc, 0);
  EXPECT_FALSE(fs::exists(io.TermFile("sizes.fr2")));
  // The archive restores the term.
  const std::string teachers = Slurp(io.TermFile("teacher.fr2"));
  WriteFileAtomic(io.TermFile("teacher.fr2"), "");
  ASSERT_EQ(Cli(drive.path(), "restore '" + archive.string() + "'").rc, 0);
  EXPECT_EQ(Slurp(io.TermFile("teacher.fr2")), teachers);
}

// An empty term list, option file or global file is damage: kept aside and reported, and
// the school years whose folders exist stay in the term list.
TEST(DataRootSafety, EmptyFilesAreDamage) {
  for (const char* file : {"prog.fr2", "option.fr2", "global.prg"}) {
    SCOPED_TRACE(file);
    TempDir drive;
    TIOObj io(drive.path());
    io.OpenTerm(MakeDate(2023, 10, 1));
    io.Options.Heading3.Set("ESKİ OKUL");
    io.SaveAll();
    const fs::path path = std::string(file) == "prog.fr2"     ? io.DataRoot / file
                          : std::string(file) == "global.prg" ? io.GlobalFile
                                                              : io.TermFile(file);
    WriteFileAtomic(path, "");
    io.OpenTerm(MakeDate(2024, 10, 1));
    ASSERT_EQ(io.LoadNotes.size(), 1u);
    EXPECT_NE(io.LoadNotes[0].find(path.filename().string() + ".hasarli-"), std::string::npos) << io.LoadNotes[0];
    bool kept = false;
    for (const auto& e : fs::directory_iterator(path.parent_path()))
      kept = kept || e.path().filename().string().rfind(path.filename().string() + ".hasarli-", 0) == 0;
    EXPECT_TRUE(kept);
    if (std::string(file) == "prog.fr2") {
      // The 2023 school year is still there and opened, with its own settings.
      EXPECT_EQ(io.EduYear(), 2023);
      EXPECT_EQ(io.Options.Heading3.Get(), "ESKİ OKUL");
    }
    // A reading command refuses an empty term list rather than guessing.
    if (std::string(file) == "prog.fr2") {
      WriteFileAtomic(path, "");
      const auto before = Snapshot(drive.path());
      const CliRun r = Cli(drive.path(), "info");
      EXPECT_EQ(r.rc, 1);
      EXPECT_NE(r.err.find("prog.fr2"), std::string::npos) << r.err;
      EXPECT_TRUE(Snapshot(drive.path()) == before);
    }
  }
}

// A data file that is a FIFO or a link to a device is refused at once instead of
// hanging or reading forever.
TEST(DataRootSafety, OnlyRegularFilesAreRead) {
  struct Case {
    const char* file;
    bool fifo;
  };
  for (const Case c : {Case{"teacher.fr2", true}, Case{"option.fr2", false}, Case{"month.fr2", true}}) {
    SCOPED_TRACE(c.file);
    TempDir drive;
    GenTerm(drive.path(), 2);
    TIOObj io(drive.path());
    io.OpenTerm();
    const fs::path path = io.TermFile(c.file);
    fs::remove(path);
    if (c.fifo) ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else fs::create_symlink("/dev/zero", path);
    for (const char* cmd : {"info", "recalc"}) {
      const CliRun r = Cli(drive.path(), cmd);
      EXPECT_EQ(r.rc, 1) << cmd;
      EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
    }
    EXPECT_THROW(io.OpenTerm(), IoError);
  }
}

// An archive replaces a file below the data root only in a backup folder: never an applied
// program or the companion program's archive, which are archives too.
TEST(DataRootSafety, BackupReplacesOnlyBackups) {
  TempDir drive;
  GenTerm(drive.path(), 2);
  TIOObj io(drive.path());
  io.OpenTerm();
  ASSERT_EQ(Cli(drive.path(), "backup '" + (io.BackupFolder() / "eski.zip").string() + "'").rc, 0);
  const std::string archive = Slurp(io.BackupFolder() / "eski.zip");
  const fs::path applied = io.TermFolder / "GUZ.rar";
  const fs::path companion = drive.path() / "Ordema" / "Planokart" / "01" / "planokart.zip";
  fs::create_directories(companion.parent_path());
  for (const fs::path& p : {applied, companion}) WriteFileAtomic(p, archive);
  for (const fs::path& p : {applied, companion}) {
    SCOPED_TRACE(p.string());
    const CliRun r = Cli(drive.path(), "backup '" + p.string() + "'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("yerine yazılamaz"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Cli(drive.path(), "backup '" + (io.BackupFolder() / "eski.zip").string() + "'").rc, 0);
  EXPECT_EQ(Cli(drive.path(), "backup '" + (io.TermFolder / "yeni.zip").string() + "'").rc, 0);  // a new name
  for (const fs::path& p : {applied, companion}) EXPECT_EQ(Slurp(p), archive);
}

// A killed net restore leaves a full copy of the term in the term folder: every command's
// start removes it.
TEST(DataRootSafety, EveryCommandRemovesNetBackupLeftovers) {
  TempDir drive;
  GenTerm(drive.path(), 2);
  TIOObj io(drive.path());
  io.OpenTerm();
  WriteFileAtomic(io.TermFolder / "tmpNetBackup.Zip", Slurp(io.TermFile("teacher.fr2")));
  WriteFileAtomic(io.TermFolder / "tmpNetBackup.txt", "x");
  EXPECT_EQ(Cli(drive.path(), "terms").rc, 0);
  EXPECT_FALSE(fs::exists(io.TermFolder / "tmpNetBackup.Zip"));
  EXPECT_FALSE(fs::exists(io.TermFolder / "tmpNetBackup.txt"));
}

// A term list that is gone while the year folders hold data: a reading command refuses and
// changes nothing, init refuses (the root holds data), a writing command rebuilds the list.
TEST(DataRootSafety, ALostTermListIsRebuiltFromTheYearFolders) {
  TempDir drive;
  GenTerm(drive.path(), 2);
  TIOObj io(drive.path());
  io.OpenTerm();
  const int year = io.EduYear();
  fs::remove(io.TermListFile());
  const auto before = Snapshot(drive.path());
  const CliRun info = Cli(drive.path(), "info");
  EXPECT_EQ(info.rc, 1);
  EXPECT_NE(info.err.find("prog.fr2"), std::string::npos) << info.err;
  EXPECT_EQ(Cli(drive.path(), "init").rc, 1);
  EXPECT_TRUE(Snapshot(drive.path()) == before);
  EXPECT_EQ(Cli(drive.path(), "resave").rc, 0);
  io.OpenTerm();
  EXPECT_EQ(io.EduYear(), year);
  EXPECT_EQ(io.Teachers.Count(), 2);
}
