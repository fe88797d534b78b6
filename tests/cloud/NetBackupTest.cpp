// Net backup, list, restore and delete against the real S3 test server, through the
// core functions the window uses and through dersova-cli.
#include "backup/Backup.h"
#include "backup/NetBackup.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <regex>

#include "archive/BackObj.h"
#include "backup/Backup.h"
#include "backup/SealedBackup.h"
#include "backup/SealVersion1.h"
#include "backup/TestFolder.h"
#include "cloud/S3TestServer.h"
#include "common/OctoberSchool.h"
#include "store/FileIo.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::S3TestServer;
using testing::TempFolder;

const std::string kPass = testing::RunPassphrase();

// Answers questions from a script and keeps every message.
class ScriptedUi : public NetBackupUi {
 public:
  std::deque<bool> answers;
  std::vector<std::string> shown, asked;
  std::string pass = kPass;       // empty: the user gives none
  std::vector<bool> passAsked;    // firstTime of every question
  int forgotten = 0;
  bool Passphrase(bool firstTime, std::string& out) override {
    passAsked.push_back(firstTime);
    out = pass;
    return !pass.empty();
  }
  void ForgetPassphrase() override { ++forgotten; }
  void ShowWarning(const std::string& t) override { shown.push_back(t); }
  bool AskWarning(const std::string& t) override {
    asked.push_back(t);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> unprotected;  // the questions of AcceptUnprotected
  bool AcceptUnprotected(const std::string& t) override {
    unprotected.push_back(t);
    return AskWarning(t);
  }
  bool Transfer(TAWS3Client&, const std::string&, const std::function<bool()>& work) override { return work(); }
};

const char* kDataFiles[] = {"sizes.fr2", "option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"};

std::vector<std::string> DataBytes(const TIOObj& io) {
  std::vector<std::string> out;
  for (const char* f : kDataFiles) out.push_back(ReadFile(io.TermFolder / f));
  return out;
}

// The data files that differ, by name (empty when none): short messages for large files.
std::string Differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::string out;
  for (size_t i = 0; i < std::size(kDataFiles); ++i)
    if (a.at(i) != b.at(i)) out += std::string(out.empty() ? "" : " ") + kDataFiles[i];
  return out;
}

class NetBackupTest : public ::testing::Test {
 protected:
  struct StartedServer : S3TestServer {
    explicit StartedServer(const fs::path& d) { Start(d, {kDefaultBackupBucket}); }
  };
  void SetUp() override {
    ASSERT_GT(server.Port(), 0);
    school.io.Progs.Find(1)->Kurum_Kodu.Set("123456");
    school.io.SaveProgs();
    school.io.SaveAll();
    TBackObj sizes;  // the size table exists once a term was backed up
    sizes.SetDataFiles(school.io.TermFolder);
    sizes.WriteSizeTable();
  }
  // dersova-cli on the school with the test server's settings; its exit status, stderr in err.
  int Cli(const std::string& args, std::string& err) {
    const std::string cmd = "env -i PATH=\"$PATH\" HOME='" + dir.path().string() + "' DERSOVA_S3_ENDPOINT=" +
                            server.Endpoint() + " DERSOVA_S3_ACCESS_KEY_ID=" + testing::kTestAccessKey +
                            " DERSOVA_S3_SECRET_ACCESS_KEY=" + testing::kTestSecret +
                            " DERSOVA_BACKUP_PASSPHRASE=" + kPass + " " + DERSOVA_BINARY_DIR +
                            "/dersova-cli --drive '" + school.Dir().string() + "' " + args + " >/dev/null 2>'" +
                            (dir / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    err = ReadFile(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool TempFilesGone() const {
    return !fs::exists(school.io.TermFolder / kNetTempZip) && !fs::exists(school.io.TermFolder / kNetTempTxt);
  }
  TempFolder dir;
  StartedServer server{dir / "server"};
  test::OctoberSchool school;
  TAWS3ClientNetBackup client{server.Settings(kDefaultBackupBucket)};
};

TEST_F(NetBackupTest, BackupListRestoreDelete) {
  TIOObj& io = school.io;
  school.T(1).Id.Set("31415926536");
  school.T(1).Name.Set("ZEYNEP KARAKAYA");
  io.SaveAll();
  ScriptedUi ui;
  WriteFileAtomic(io.TermFolder / kNetTempTxt, "left by a crash");
  // Turkish letters become their plain forms as typed; "Ğ" stays.
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", FilterNetBackupName("Ay Sonu Ş Ğ")));
  EXPECT_TRUE(ui.shown.empty()) << ui.shown.front();
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_EQ(ui.passAsked, std::vector<bool>{true});  // the first time: set and confirmed
  EXPECT_TRUE(TempFilesGone());
  const auto saved = DataBytes(io);

  // The bucket holds only the sealed file: no name, no identity number, no zlib stream.
  ASSERT_TRUE(client.DownloadFile("123456/24_fr2x_Ay Sonu S Ğ", dir / "raw", kMaxNetBackupBytes));
  const std::string raw = ReadFile(dir / "raw");
  EXPECT_TRUE(IsSealedFile(dir / "raw"));
  EXPECT_EQ(raw.find("ZEYNEP"), std::string::npos);
  EXPECT_EQ(raw.find("31415926536"), std::string::npos);
  EXPECT_NE(static_cast<unsigned char>(raw[0]), 0x78);
  EXPECT_FALSE(LooksLikeArchive(dir / "raw"));

  NetListResult list = NetList(client, ui, "123456");
  ASSERT_TRUE(list.RequestOk);
  ASSERT_EQ(list.Rows.size(), 1u);
  EXPECT_EQ(list.Rows[0].Name, "24_fr2x_Ay Sonu S Ğ");
  EXPECT_EQ(list.Rows[0].No, 1);
  EXPECT_EQ(list.Rows[0].Time.size(), std::string(" 2024-01-01 00:00:00").size());

  // The same name again asks; "İptal" leaves the object, "Tamam" replaces it.
  school.AddTeacher("YENİ ÖĞRETMEN");
  io.SaveAll();
  ui.answers = {false};
  EXPECT_FALSE(NetBackup(io, client, ui, "123456", "Ay Sonu S Ğ"));
  ASSERT_EQ(ui.asked.size(), 1u);
  EXPECT_EQ(ui.asked[0], OverwriteQuestion());
  EXPECT_EQ(ui.passAsked, (std::vector<bool>{true, false}));
  // A name that only begins like a listed one is no reason to ask.
  ui.answers = {};
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", "Ay Sonu"));
  EXPECT_EQ(ui.asked.size(), 1u);
  ui.answers = {true};
  ASSERT_TRUE(NetDelete(io, client, ui, "123456", "Ay Sonu"));  // the short name given to the backup
  const auto changed = DataBytes(io);
  ASSERT_NE(changed, saved);

  // Restore brings back the first backup, byte for byte.
  ui.answers = {true};
  ASSERT_TRUE(NetRestore(io, client, ui, "123456", list.Rows[0].Name));
  EXPECT_EQ(ui.asked.back(), RestoreQuestion("24_fr2x_Ay Sonu S Ğ"));
  EXPECT_EQ(DataBytes(io), saved);
  EXPECT_TRUE(TempFilesGone());
  EXPECT_EQ(ListBackupFiles(io.BackupFolder()).size(), 1u);  // the replaced files, kept first
  EXPECT_EQ(ListBackupFiles(io.BackupFolder())[0].rfind("GERIALMAONCESI-", 0), 0u);

  ui.answers = {true};
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", "IKINCI YEDEK"));
  ui.answers = {true};
  ASSERT_TRUE(NetDelete(io, client, ui, "123456", "24_fr2x_Ay Sonu S Ğ"));
  EXPECT_EQ(ui.shown.back(), kDeletedText);
  list = NetList(client, ui, "123456");
  ASSERT_EQ(list.Rows.size(), 1u);
  EXPECT_EQ(list.Rows[0].Name, "24_fr2x_IKINCI YEDEK");
  // Another institution's folder is its own.
  EXPECT_TRUE(NetList(client, ui, "654321").Rows.empty());
  EXPECT_TRUE(NetList(client, ui, "654321").RequestOk);
}

TEST_F(NetBackupTest, RefusedInputSendsNothing) {
  struct Case {
    const char* code;
    const char* name;
    const char* message;
  } cases[] = {
      {"", "YEDEK1", kNeedCodeText},         {"  ", "YEDEK1", kNeedCodeText},
      {"12/34", "YEDEK1", kCodeDigitsText},  {"../1", "YEDEK1", kCodeDigitsText},
      {"123456", "ABCDE", kShortNameText},   {"123456", "  ABCDE  ", kShortNameText},
      {"123456", "A/B/CDEF", kBadNameText},  {"123456", "YEDEK.ZIP", kBadNameText},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    ui.answers = {true};
    EXPECT_FALSE(NetBackup(school.io, client, ui, c.code, c.name)) << c.code << " " << c.name;
    ASSERT_EQ(ui.shown.size(), 1u) << c.code << " " << c.name;
    EXPECT_EQ(ui.shown[0], c.message) << c.code << " " << c.name;
  }
  // A listed name that would make the URL name another object.
  for (const char* name : {"24_fr2x_../../x", "../654321/24_fr2x_X"}) {
    ScriptedUi ui;
    ui.answers = {true};
    EXPECT_FALSE(NetRestore(school.io, client, ui, "123456", name));
    EXPECT_FALSE(NetDelete(school.io, client, ui, "123456", name));
    EXPECT_TRUE(ui.asked.empty());
  }
  NetListResult none = NetList(client, *std::make_unique<ScriptedUi>(), "");
  EXPECT_FALSE(none.RequestOk);
  EXPECT_EQ(none.Error, kNeedCodeText);
}

TEST_F(NetBackupTest, DamagedOrMissingDownloadChangesNothing) {
  TIOObj& io = school.io;
  const auto before = DataBytes(io);
  WriteFileAtomic(dir / "junk.bin", std::string(5000, 'x'));
  ASSERT_TRUE(client.UploadFile(dir / "junk.bin", "123456/24_fr2x_FOREIGN"));

  ScriptedUi ui;
  ui.answers = {true};
  EXPECT_FALSE(NetRestore(io, client, ui, "123456", "24_fr2x_FOREIGN"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0], kDamagedDownloadText);
  EXPECT_EQ(DataBytes(io), before);
  EXPECT_TRUE(TempFilesGone());

  ui.answers = {true};
  EXPECT_FALSE(NetRestore(io, client, ui, "123456", "24_fr2x_MISSING"));
  EXPECT_EQ(ui.shown.back(), NotFoundText("24_fr2x_MISSING"));
  EXPECT_EQ(DataBytes(io), before);
  EXPECT_FALSE(NetDelete(io, client, ui, "123456", "24_fr2x_MISSING"));
  EXPECT_EQ(ui.shown.back(), NotFoundText("24_fr2x_MISSING"));

  // Declining the question sends nothing.
  ui.answers = {false};
  EXPECT_FALSE(NetDelete(io, client, ui, "123456", "24_fr2x_FOREIGN"));
  EXPECT_TRUE(client.RemoteFileExists("123456", "24_fr2x_FOREIGN"));

  // The server gone: the upload fails with its reason, the temporary files go.
  server.Stop();
  EXPECT_FALSE(NetBackup(io, client, ui, "123456", "SONRAKI"));
  EXPECT_EQ(ui.shown.back(), std::string(kListFailedText) + "\nSunucuya bağlanılamadı.");
  EXPECT_TRUE(TempFilesGone());
  EXPECT_FALSE(NetList(client, ui, "123456").RequestOk);
}

// A backup of another school year is asked about before anything is written.
TEST_F(NetBackupTest, AnotherSchoolYearIsAskedAbout) {
  TIOObj& io = school.io;
  TempFolder old;
  ASSERT_EQ(std::system((std::string(DERSOVA_BINARY_DIR) + "/gen_term --teachers 1 --year 2023 --drive '" +
                         old.path().string() + "' >/dev/null")
                            .c_str()),
            0);
  TIOObj last(old.path());
  last.OpenTerm();
  BackupTerm(last, old.path(), "ESKI");
  ASSERT_TRUE(client.UploadFile(old / "ESKI.zip", "123456/23_fr2x_GECEN YIL"));
  const auto before = DataBytes(io);
  ScriptedUi ui;
  ui.answers = {true, false};  // the restore question, then the other year's
  EXPECT_FALSE(NetRestore(io, client, ui, "123456", "23_fr2x_GECEN YIL"));
  ASSERT_EQ(ui.asked.size(), 2u);
  EXPECT_NE(ui.asked[1].find("2023 - 2024"), std::string::npos) << ui.asked[1];
  EXPECT_EQ(DataBytes(io), before);
  EXPECT_TRUE(ListBackupFiles(io.BackupFolder()).empty());
  EXPECT_TRUE(TempFilesGone());
  ui.answers = {true, true};
  NetRestoreInfo done;
  ASSERT_TRUE(NetRestore(io, client, ui, "123456", "23_fr2x_GECEN YIL", &done));
  EXPECT_TRUE(fs::exists(done.Kept));
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count(), 1);
}

// dersova-cli runs the same functions; questions need --yes.
TEST_F(NetBackupTest, CommandLineForCron) {
  TIOObj& io = school.io;
  const std::string env = "env -i PATH=\"$PATH\" HOME='" + dir.path().string() + "' DERSOVA_S3_ENDPOINT=" +
                          server.Endpoint() + " DERSOVA_S3_ACCESS_KEY_ID=" + testing::kTestAccessKey +
                          " DERSOVA_S3_SECRET_ACCESS_KEY=" + testing::kTestSecret +
                          " DERSOVA_BACKUP_PASSPHRASE=" + kPass + " ";
  const std::string cli = std::string(DERSOVA_BINARY_DIR) + "/dersova-cli --drive '" + school.Dir().string() + "' ";
  const auto run = [&](const std::string& prefix, const std::string& args, std::string* out = nullptr) {
    const std::string cmd = prefix + cli + args + " 2>" + (dir / "err.txt").string();
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
    const int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto err = [&] { return ReadFile(dir / "err.txt"); };

  std::string out;
  ASSERT_EQ(run(env, "net-backup GECE01", &out), 0) << err();
  EXPECT_EQ(out, "");  // stdout holds data only: the message is on stderr
  EXPECT_EQ(err(), "Yedek sunucuya yüklendi: 123456/24_fr2x_GECE01\n");
  // The same name again: refused without --yes (the question on stderr), done with it.
  EXPECT_EQ(run(env, "net-backup GECE01"), 1);
  EXPECT_NE(err().find("Sunucuda aynı isimde bir yedek mevcut!"), std::string::npos);
  EXPECT_EQ(run(env, "--quiet net-backup GECE01 --yes"), 0) << err();
  EXPECT_EQ(err(), "");  // --quiet: cron mails nothing on success
  EXPECT_EQ(run(env, "net-backup KISA"), 1);
  EXPECT_EQ(err(), "HATA: " + std::string(kShortNameText) + "\n");
  // No passphrase, or not the school's: refused, nothing sent.
  const std::string noPass = env + "DERSOVA_BACKUP_PASSPHRASE= ";
  EXPECT_EQ(run(noPass, "net-backup GECE02"), 1);
  EXPECT_NE(err().find("DERSOVA_BACKUP_PASSPHRASE"), std::string::npos) << err();
  EXPECT_EQ(run(env + "DERSOVA_BACKUP_PASSPHRASE=baska-bir-parola ", "net-backup GECE02"), 1);
  EXPECT_EQ(err(), "HATA: " + std::string(kWrongPassphraseText) + "\n");
  EXPECT_FALSE(client.RemoteFileExists("123456", "24_fr2x_GECE02"));

  ASSERT_EQ(run(env, "net-list", &out), 0) << err();
  EXPECT_EQ(out.rfind("[\n  {\"name\": \"24_fr2x_GECE01\", \"time\": \"", 0), 0u) << out;
  // ISO 8601 with the zone: "2025-09-29T10:15:03+03:00".
  EXPECT_TRUE(std::regex_search(out, std::regex("\"time\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d\"")))
      << out;

  const auto saved = DataBytes(io);
  school.AddTeacher("SONRADAN EKLENEN");
  io.SaveAll();
  EXPECT_EQ(run(env, "net-restore 24_fr2x_GECE01"), 1);
  EXPECT_NE(DataBytes(io), saved);
  // A wrong passphrase opens nothing and changes nothing.
  EXPECT_EQ(run(env + "DERSOVA_BACKUP_PASSPHRASE=baska-bir-parola ", "net-restore GECE01 --yes"), 1);
  EXPECT_NE(err().find("parolası yanlış"), std::string::npos) << err();
  EXPECT_NE(DataBytes(io), saved);
  // The short name given to net-backup is enough.
  ASSERT_EQ(run(env, "net-restore GECE01 --yes", &out), 0) << err();
  EXPECT_EQ(DataBytes(io), saved);

  EXPECT_EQ(run(env, "net-delete 24_fr2x_GECE01"), 1);
  EXPECT_EQ(run(env, "net-delete YOKBOYLE --yes"), 1);
  EXPECT_EQ(err(), "HATA: " + NotFoundText("YOKBOYLE") + "\n");
  ASSERT_EQ(run(env, "net-delete 24_fr2x_GECE01 --yes", &out), 0) << err();
  EXPECT_EQ(err(), std::string(kDeletedText) + "\n");
  ASSERT_EQ(run(env, "net-list", &out), 0);
  EXPECT_EQ(out, "[]\n");

  // What a user meets names what to fix: no keys, a wrong secret, a missing bucket, a plain
  // http:// endpoint away from this machine; a usage error.
  // The keys in a settings file that others can read: refused, with the chmod that fixes it.
  const fs::path conf = dir / "home2" / ".config" / "dersova" / "dersova.conf";
  fs::create_directories(conf.parent_path());
  WriteFileAtomic(conf, "DERSOVA_S3_ENDPOINT=" + server.Endpoint() + "\nDERSOVA_S3_ACCESS_KEY_ID=" +
                            testing::kTestAccessKey + "\nDERSOVA_S3_SECRET_ACCESS_KEY=" + testing::kTestSecret + "\n");
  fs::permissions(conf, fs::perms(0644));
  struct Case {
    std::string prefix;
    const char* names;
  } cases[] = {
      {"env -i PATH=\"$PATH\" HOME='" + (dir / "home2").string() + "' ", "chmod 600"},
      {"env -i PATH=\"$PATH\" HOME='" + dir.path().string() + "' ", "DERSOVA_S3_ACCESS_KEY_ID"},
      {env + "DERSOVA_S3_SECRET_ACCESS_KEY=wrong ", "DERSOVA_S3_SECRET_ACCESS_KEY"},
      {env + "DERSOVA_S3_BACKUP_BUCKET=yok-boyle-kova ", "DERSOVA_S3_BACKUP_BUCKET"},
      {env + "DERSOVA_S3_ENDPOINT=http://192.0.2.1:9000 ", "https://"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.prefix, "net-list"), 1) << c.names;
    EXPECT_EQ(err().rfind("HATA: ", 0), 0u) << err();
    EXPECT_NE(err().find(c.names), std::string::npos) << err();
  }
  EXPECT_EQ(run(env, "net-restore"), 2);

  // A listing the server garbles is a failure, never an empty list.
  io.Progs.Find(1)->Kurum_Kodu.Set("990002");
  io.SaveProgs();
  EXPECT_EQ(run(env, "net-list", &out), 1);
  EXPECT_EQ(out, "");
}

// Backups sealed with the school's passphrase; those sent before sealing still restore.
TEST_F(NetBackupTest, SealedAndOldBackups) {
  TIOObj& io = school.io;
  const auto saved = DataBytes(io);
  // A backup of the old kind: the plain archive.
  BackupTermTo(io, dir / "old.zip");
  ASSERT_TRUE(client.UploadFile(dir / "old.zip", "123456/23_fr2x_ESKIYEDEK"));
  ScriptedUi ui;
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", "SIFRELI"));
  school.AddTeacher("SONRADAN EKLENEN");
  io.SaveAll();
  const auto changed = DataBytes(io);

  // A tampered copy of the sealed backup.
  ASSERT_TRUE(client.DownloadFile("123456/24_fr2x_SIFRELI", dir / "sealed", kMaxNetBackupBytes));
  std::string bytes = ReadFile(dir / "sealed");
  bytes[bytes.size() / 2] ^= 0x20;
  WriteFileAtomic(dir / "tampered", bytes);
  ASSERT_TRUE(client.UploadFile(dir / "tampered", "123456/24_fr2x_DEGISMIS"));

  struct Case {
    const char* name;
    std::string pass;
  } refused[] = {{"24_fr2x_SIFRELI", kPass + "x"}, {"24_fr2x_DEGISMIS", kPass}, {"24_fr2x_SIFRELI", ""}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    ScriptedUi r;
    r.pass = c.pass;
    r.answers = {true};
    EXPECT_FALSE(NetRestore(io, client, r, "123456", c.name));
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].rfind(c.pass.empty() ? "Yedek parolası verilmedi" : "Yedek açılamadı", 0), 0u) << r.shown[0];
    EXPECT_EQ(DataBytes(io), changed);
    EXPECT_TRUE(TempFilesGone());
  }

  // An old plain backup, now that the school has a passphrase: taken only when accepted.
  ScriptedUi old;
  old.pass.clear();
  old.answers = {true, true};
  ASSERT_TRUE(NetRestore(io, client, old, "123456", "23_fr2x_ESKIYEDEK"));
  EXPECT_TRUE(old.passAsked.empty());  // an old backup needs no passphrase
  EXPECT_EQ(old.unprotected, std::vector<std::string>{UnsealedQuestion("23_fr2x_ESKIYEDEK")});
  EXPECT_EQ(DataBytes(io), saved);

  // No passphrase, a wrong one, a first one too short: nothing is sent.
  std::vector<NetRow> before = NetList(client, ui, "123456").Rows;
  ScriptedUi none, wrong, shortFirst;
  none.pass.clear();
  wrong.pass = "baska-bir-parola";
  shortFirst.pass = "kisa";
  EXPECT_FALSE(NetBackup(io, client, none, "123456", "GONDERILMEZ"));
  EXPECT_EQ(none.shown, std::vector<std::string>{kNoPassphraseText});
  EXPECT_FALSE(NetBackup(io, client, wrong, "123456", "GONDERILMEZ"));
  EXPECT_EQ(wrong.shown, std::vector<std::string>{kWrongPassphraseText});
  EXPECT_EQ(wrong.forgotten, 1);
  fs::remove(PassphraseVerifierFile(io.DataRoot));
  EXPECT_FALSE(NetBackup(io, client, shortFirst, "123456", "GONDERILMEZ"));
  EXPECT_EQ(shortFirst.shown, std::vector<std::string>{kShortPassphraseText});
  EXPECT_EQ(shortFirst.passAsked, std::vector<bool>{true});
  EXPECT_FALSE(HasPassphraseVerifier(io.DataRoot));
  EXPECT_EQ(NetList(client, ui, "123456").Rows.size(), before.size());
}

// Whoever holds the bucket's key can write the school's folder: a plain archive put under a
// backup's name is restored only when the user accepts it knowingly, and a sealed backup
// copied over another name, or from another school's folder, is never taken for it.
TEST_F(NetBackupTest, ABucketWriterCannotPlantOrSwapBackups) {
  TIOObj& io = school.io;
  const auto first = DataBytes(io);
  BackupTermTo(io, dir / "plain.zip");
  ScriptedUi ui;
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", "ESKI01"));  // the school's passphrase is set
  school.AddTeacher("SONRADAN EKLENEN");
  io.SaveAll();
  TBackObj sizes;  // the size table as a restore writes it
  sizes.SetDataFiles(io.TermFolder);
  sizes.WriteSizeTable();
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", "YENI01"));
  ASSERT_TRUE(NetBackup(io, client, ui, "654321", "YENI01"));  // another school, the same passphrase
  const auto second = DataBytes(io);
  const std::string plain = (dir / "plain.zip").string();

  struct Case {
    const char* what;
    std::string faults;
    std::deque<bool> answers;  // the restore question, then the question of an unprotected backup
    const char* shown;         // what the message begins with, when one is shown
    std::string names;         // what the message names
  } cases[] = {
      {"a plain archive, refused", R"({"serve": {"123456/24_fr2x_YENI01": ")" + plain + R"("}})", {true, false}, nullptr, ""},
      {"an older sealed backup copied over", R"({"alias": {"123456/24_fr2x_YENI01": "123456/24_fr2x_ESKI01"}})",
       {true, true}, "Yedek geri yüklenmedi", "\"123456/24_fr2x_ESKI01\" yedeği"},
      {"another school's sealed backup", R"({"alias": {"123456/24_fr2x_YENI01": "654321/24_fr2x_YENI01"}})",
       {true, true}, "Yedek geri yüklenmedi", "\"654321/24_fr2x_YENI01\" yedeği"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetFaults(c.faults);
    ScriptedUi r;
    r.answers = c.answers;
    EXPECT_FALSE(NetRestore(io, client, r, "123456", "YENI01"));
    if (c.shown) {
      ASSERT_EQ(r.shown.size(), 1u);
      EXPECT_EQ(r.shown[0].rfind(c.shown, 0), 0u) << r.shown[0];
      EXPECT_NE(r.shown[0].find(c.names), std::string::npos) << r.shown[0];
      EXPECT_TRUE(r.unprotected.empty());
    } else {
      EXPECT_EQ(r.unprotected, std::vector<std::string>{UnsealedQuestion("24_fr2x_YENI01")});
    }
    EXPECT_EQ(Differing(DataBytes(io), second), "");
    EXPECT_TRUE(TempFilesGone());
  }

  // On the command line the plain archive needs --allow-unsealed.
  server.SetFaults(R"({"serve": {"123456/24_fr2x_YENI01": ")" + plain + R"("}})");
  std::string err;
  EXPECT_EQ(Cli("net-restore YENI01 --yes", err), 1);
  EXPECT_NE(err.find(UnsealedQuestion("24_fr2x_YENI01")), std::string::npos) << err;
  EXPECT_NE(err.find("--allow-unsealed"), std::string::npos) << err;
  EXPECT_EQ(Differing(DataBytes(io), second), "");
  ASSERT_EQ(Cli("net-restore YENI01 --yes --allow-unsealed", err), 0) << err;
  EXPECT_EQ(Differing(DataBytes(io), first), "");

  // The backup asked for restores and says when it was sealed.
  server.SetFaults("{}");
  ScriptedUi fine;
  fine.answers = {true};
  NetRestoreInfo done;
  ASSERT_TRUE(NetRestore(io, client, fine, "123456", "YENI01", &done));
  EXPECT_EQ(Differing(DataBytes(io), second), "");
  ASSERT_TRUE(done.SealedAt.has_value());
  const SysTime stored = client.GetFileDate("123456/24_fr2x_YENI01");
  EXPECT_LT(std::chrono::abs(stored - *done.SealedAt), std::chrono::minutes(2));
  ASSERT_EQ(Cli("net-restore ESKI01 --yes", err), 0) << err;
  EXPECT_NE(err.find("Yedeğin şifrelendiği zaman: "), std::string::npos) << err;
  EXPECT_EQ(Differing(DataBytes(io), first), "");
}

// A backup sealed before seals carried the school, the name and the time opens with the
// passphrase, but is taken only when the user accepts that it may stand in another's place.
TEST_F(NetBackupTest, ABackupSealedWithoutItsNameIsAskedAbout) {
  TIOObj& io = school.io;
  const auto before = DataBytes(io);
  BackupTermTo(io, dir / "plain.zip");
  testing::SealVersion1(ReadFile(dir / "plain.zip"), dir / "v1", kPass, SealCost{1, 8});
  ASSERT_TRUE(client.UploadFile(dir / "v1", "123456/24_fr2x_SURUM1"));
  school.AddTeacher("SONRADAN EKLENEN");
  io.SaveAll();
  const auto changed = DataBytes(io);

  ScriptedUi no;
  no.answers = {true, false};
  EXPECT_FALSE(NetRestore(io, client, no, "123456", "SURUM1"));
  EXPECT_EQ(no.unprotected, std::vector<std::string>{UnlabelledQuestion("24_fr2x_SURUM1")});
  EXPECT_EQ(Differing(DataBytes(io), changed), "");
  EXPECT_TRUE(TempFilesGone());

  ScriptedUi yes;
  yes.answers = {true, true};
  NetRestoreInfo done;
  ASSERT_TRUE(NetRestore(io, client, yes, "123456", "SURUM1", &done));
  EXPECT_EQ(Differing(DataBytes(io), before), "");
  EXPECT_FALSE(done.SealedAt.has_value());
}

// An untrusted server: a failed, garbled, repeating or endless listing is a failure, never
// "no backups", and never lets a backup replace another unasked.
TEST_F(NetBackupTest, ListingFaultsAreFailures) {
  struct Case {
    const char* code;
    const char* says;
  } cases[] = {{"990001", "iç hata"},
               {"990002", "okunamadı"},
               {"990003", "tekrarlıyor"},
               {"990004", "beklenenden büyük"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptedUi ui;
    const NetListResult r = NetList(client, ui, c.code);
    EXPECT_FALSE(r.RequestOk);
    EXPECT_TRUE(r.Rows.empty());
    EXPECT_NE(r.Error.find(c.says), std::string::npos) << r.Error;
    ui.answers = {true};
    EXPECT_FALSE(NetBackup(school.io, client, ui, c.code, "GECE01"));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ui.shown.back().rfind(kListFailedText, 0), 0u) << ui.shown.back();
    EXPECT_FALSE(client.DownloadFile(std::string(c.code) + "/24_fr2x_GECE01", dir / "x", 1 << 20));
    EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 404);
  }
}

TEST(NetBackupRules, NameKeysAndSorting) {
  EXPECT_EQ(FilterNetBackupName("Çok Öğün İşı ü-1/."), "Cok Oğun Isi u1");
  EXPECT_EQ(NetBackupKey("123456", 2024, "AYSONU"), "123456/24_fr2x_AYSONU");
  EXPECT_EQ(NetBackupKey("1", 2105, "X"), "1/05_fr2x_X");
  EXPECT_EQ(ProgramIniFile("/opt/d/dersova"), fs::path("/opt/d/dersova.ini"));
  EXPECT_EQ(ProgramIniFile("/opt/d/Dersova.exe"), fs::path("/opt/d/Dersova.ini"));

  std::vector<NetRow> rows(3);
  const char* names[] = {"b", "A", "c"};
  const int secs[] = {30, 10, 20};
  for (int i = 0; i < 3; ++i) {
    rows[i].No = i + 1;
    rows[i].Name = names[i];
    rows[i].When = SysTime(std::chrono::seconds(secs[i]));
  }
  const auto order = [&] {
    std::string s;
    for (const auto& r : rows) s += std::to_string(r.No);
    return s;
  };
  SortNetRows(rows, 1, true);
  EXPECT_EQ(order(), "213");
  SortNetRows(rows, 2, false);
  EXPECT_EQ(order(), "132");
  SortNetRows(rows, 0, true);
  EXPECT_EQ(order(), "123");
}

}  // namespace
}  // namespace dersova
