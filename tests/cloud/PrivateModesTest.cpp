// What the program writes holds teachers' identity numbers: under the usual umask 022 it is
// its user's alone (files 0600, folders 0700), or shared with the group of a group-writable
// drive (0660, 0770), never with others; a data root an older version left 0644/0755 is
// tightened as it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "backup/AWS3Client.h"
#include "backup/TestFolder.h"
#include "cli/CliProcess.h"
#include "cloud/S3TestServer.h"
#include "store/TermStore.h"

namespace dersova {
namespace {

using test::Cli;
using test::Quote;
using testing::TempFolder;

struct UmaskScope {
  explicit UmaskScope(mode_t m) : old(::umask(m)) {}
  ~UmaskScope() { ::umask(old); }
  mode_t old;
};

struct Node {
  std::string mode;  // octal, "600"
  gid_t gid = 0;
  bool folder = false;
};

// Every file and folder below top (not top itself), by path.
std::map<std::string, Node> Below(const fs::path& top) {
  std::map<std::string, Node> out;
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
    out[e.path().string()] = {mode, st.st_gid, S_ISDIR(st.st_mode)};
  }
  return out;
}

std::string Names(const std::map<std::string, Node>& nodes) {
  std::string out;
  for (const auto& [path, n] : nodes) out += fs::path(path).filename().string() + " ";
  return out;
}

// A home folder as Debian makes it: readable by every account.
fs::path Home(const TempFolder& dir) {
  const fs::path home = dir / "home";
  fs::create_directory(home);
  fs::permissions(home, fs::perms(0755));
  return home;
}

TEST(PrivateModes, EverythingWrittenIsTheUsersAloneUnderUmask022) {
  const UmaskScope umask(022);
  TempFolder dir;
  testing::S3TestServer server;
  server.Start(dir / "server", {kDefaultBackupBucket});
  const fs::path home = Home(dir);
  const std::string env = "env -i PATH=\"$PATH\" HOME=" + Quote(home.string()) +
                          " DERSOVA_S3_ENDPOINT=" + server.Endpoint() + " DERSOVA_S3_ACCESS_KEY_ID=" +
                          testing::kTestAccessKey + " DERSOVA_S3_SECRET_ACCESS_KEY=" + testing::kTestSecret +
                          " DERSOVA_BACKUP_PASSPHRASE=" + testing::RunPassphrase();
  const std::string d = "--drive " + Quote(home.string()) + " ";
  ASSERT_EQ(Cli(d + "init", env).rc, 0);
  {  // the institution code, as "AYARLAR" stores it
    TIOObj io(home);
    io.Mode = OpenMode::Existing;
    io.OpenTerm();
    io.Progs.Find(1)->Kurum_Kodu.Set("123456");
    io.SaveAll();
  }
  const std::string archive = Quote((home / "yedek.zip").string());
  for (const std::string& args : {std::string("resave"), "backup " + archive, "restore " + archive,
                                  std::string("net-backup GECE01")}) {
    const test::CliRun r = Cli(d + args, env);
    ASSERT_EQ(r.rc, 0) << args << ": " << r.err;
  }
  const auto nodes = Below(home);
  for (const auto& [path, n] : nodes) EXPECT_EQ(n.mode, n.folder ? "700" : "600") << path;
  // The data files, the lock, the log, the passphrase check, the archive, the copy kept before
  // the restore and the segment cache were all there to be checked.
  std::set<std::string> names;
  for (const auto& [path, n] : nodes) names.insert(fs::path(path).filename().string());
  for (const char* name : {"global.prg", "prog.fr2", "teacher.fr2", "option.fr2", "dersova.lock", "dersova.txt",
                           "netyedek.dogrulama", "yedekler", "tmp", "yedek.zip", ".cache", "dersova"})
    EXPECT_EQ(names.count(name), 1u) << name << " missing among: " << Names(nodes);
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
    return n.rfind("GERIALMAONCESI-", 0) == 0;
  })) << Names(nodes);
  EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) {
    return n.size() > 6 && n.compare(n.size() - 6, 6, ".cache") == 0 && n != ".cache";
  })) << Names(nodes);
}

TEST(PrivateModes, AnOlderDataRootIsTightenedAsItIsWritten) {
  const UmaskScope umask(022);
  TempFolder dir;
  const fs::path home = Home(dir);
  const std::string env = "env -i PATH=\"$PATH\" HOME=" + Quote(home.string());
  const std::string d = "--drive " + Quote(home.string()) + " ";
  ASSERT_EQ(Cli(d + "init", env).rc, 0);
  const fs::path oldBackup = home / "Ordema" / "Dersova" / "2026" / "yedekler" / "2025x06x30.zip";
  testing::WriteFile(oldBackup, "an old backup");
  // As an older version left it: folders 0755, files 0644.
  for (const auto& [path, n] : Below(home / "Ordema"))
    fs::permissions(path, fs::perms(n.folder ? 0755 : 0644));
  const test::CliRun r = Cli(d + "resave", env);
  ASSERT_EQ(r.rc, 0) << r.err;
  for (const auto& [path, n] : Below(home / "Ordema")) {
    // Never written again, the old backup keeps its mode behind a folder only its user enters.
    const char* want = n.folder ? "700" : path == oldBackup.string() ? "644" : "600";
    EXPECT_EQ(n.mode, want) << path;
  }
}

TEST(PrivateModes, AGroupWritableDriveIsSharedWithItsGroupAndNoOneElse) {
  const UmaskScope umask(022);
  TempFolder dir;
  const fs::path home = Home(dir);
  const fs::path drive = dir / "okul";
  fs::create_directory(drive);
  // As root, a group that is not the user's own (nogroup), so that the group comes from the
  // folder and not from the process.
  const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
  ASSERT_EQ(::chown(drive.c_str(), static_cast<uid_t>(-1), group), 0);
  fs::permissions(drive, fs::perms(0770));
  const std::string env = "env -i PATH=\"$PATH\" HOME=" + Quote(home.string());
  const std::string d = "--drive " + Quote(drive.string()) + " ";
  ASSERT_EQ(Cli(d + "init", env).rc, 0);
  const test::CliRun r = Cli(d + "backup " + Quote((drive / "yedek.zip").string()), env);
  ASSERT_EQ(r.rc, 0) << r.err;
  const auto nodes = Below(drive);
  ASSERT_GE(nodes.size(), 10u) << Names(nodes);
  for (const auto& [path, n] : nodes) {
    EXPECT_EQ(n.mode, n.folder ? "770" : "660") << path;
    EXPECT_EQ(n.gid, group) << path;
  }
  // The cache in the user's own home stays the user's.
  for (const auto& [path, n] : Below(home)) EXPECT_EQ(n.mode, n.folder ? "700" : "600") << path;
}

}  // namespace
}  // namespace dersova
