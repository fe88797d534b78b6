// Net backup, list, restore and delete against the real S3 test server, through the
// core functions the window uses and through dersova-cli.
#include "backup/Backup.h"
#include "backup/NetBackup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <regex>

#include "archive/BackObj.h"
#include "backup/TestFolder.h"
#include "cloud/S3TestServer.h"
#include "common/OctoberSchool.h"
#include "store/FileIo.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::S3TestServer;
using testing::TempFolder;

// Answers questions from a script and keeps every message.
class ScriptedUi : public NetBackupUi {
 public:
  std::deque<bool> answers;
  std::vector<std::string> shown, asked;
  void ShowWarning(const std::string& t) override { shown.push_back(t); }
  bool AskWarning(const std::string& t) override {
    asked.push_back(t);
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  bool Transfer(TAWS3Client&, const std::string&, const std::function<bool()>& work) override { return work(); }
};

const char* kDataFiles[] = {"sizes.fr2", "option.fr2", "month.fr2", "teacher.fr2", "holiday.fr2"};

std::vector<std::string> DataBytes(const TIOObj& io) {
  std::vector<std::string> out;
  for (const char* f : kDataFiles) out.push_back(ReadFile(io.TermFolder / f));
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
  ScriptedUi ui;
  WriteFileAtomic(io.TermFolder / kNetTempTxt, "left by a crash");
  // Turkish letters become their plain forms as typed; "Ğ" stays.
  ASSERT_TRUE(NetBackup(io, client, ui, "123456", FilterNetBackupName("Ay Sonu Ş Ğ")));
  EXPECT_TRUE(ui.shown.empty()) << ui.shown.front();
  EXPECT_TRUE(ui.asked.empty());
  EXPECT_TRUE(TempFilesGone());
  const auto saved = DataBytes(io);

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
  EXPECT_EQ(ui.shown.back().rfind("Hata:", 0), 0u) << ui.shown.back();
  EXPECT_EQ(DataBytes(io), before);

  // Declining the question sends nothing.
  ui.answers = {false};
  EXPECT_FALSE(NetDelete(io, client, ui, "123456", "24_fr2x_FOREIGN"));
  EXPECT_TRUE(client.RemoteFileExists("123456", "24_fr2x_FOREIGN"));

  // The server gone: the upload fails with its reason, the temporary files go.
  server.Stop();
  EXPECT_FALSE(NetBackup(io, client, ui, "123456", "SONRAKI"));
  EXPECT_EQ(ui.shown.back(), std::string(kUploadFailedText) + "\nSunucuya bağlanılamadı.");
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
  fs::path kept;
  ASSERT_TRUE(NetRestore(io, client, ui, "123456", "23_fr2x_GECEN YIL", &kept));
  EXPECT_TRUE(fs::exists(kept));
  io.OpenTerm();
  EXPECT_EQ(io.Teachers.Count(), 1);
}

// dersova-cli runs the same functions; questions need --yes.
TEST_F(NetBackupTest, CommandLineForCron) {
  TIOObj& io = school.io;
  const std::string env = "env -i PATH=\"$PATH\" HOME='" + dir.path().string() + "' DERSOVA_S3_ENDPOINT=" +
                          server.Endpoint() + " DERSOVA_S3_ACCESS_KEY_ID=" + testing::kTestAccessKey +
                          " DERSOVA_S3_SECRET_ACCESS_KEY=" + testing::kTestSecret + " ";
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
  EXPECT_EQ(err(), std::string(kShortNameText) + "\n");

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
  ASSERT_EQ(run(env, "net-restore 24_fr2x_GECE01 --yes", &out), 0) << err();
  EXPECT_EQ(DataBytes(io), saved);

  EXPECT_EQ(run(env, "net-delete 24_fr2x_GECE01"), 1);
  ASSERT_EQ(run(env, "net-delete 24_fr2x_GECE01 --yes", &out), 0) << err();
  EXPECT_EQ(err(), std::string(kDeletedText) + "\n");
  ASSERT_EQ(run(env, "net-list", &out), 0);
  EXPECT_EQ(out, "[]\n");

  // No keys configured, a bad secret, a usage error.
  EXPECT_EQ(run("env -i PATH=\"$PATH\" HOME='" + dir.path().string() + "' ", "net-list"), 1);
  EXPECT_NE(err().find("DERSOVA_S3_ACCESS_KEY_ID"), std::string::npos);
  EXPECT_EQ(run(env + "DERSOVA_S3_SECRET_ACCESS_KEY=wrong ", "net-list"), 1);
  EXPECT_NE(err().find("SignatureDoesNotMatch"), std::string::npos) << err();
  EXPECT_EQ(run(env, "net-restore"), 2);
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
