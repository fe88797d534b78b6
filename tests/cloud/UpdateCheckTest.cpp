// The update check against the real S3 test server, with a copy of a program file in a
// temporary folder standing in for the running executable.
#include "backup/UpdateCheck.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "backup/TestFolder.h"
#include "cloud/S3TestServer.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::S3TestServer;
using testing::TempFolder;
using testing::WriteFile;

struct KeyPair {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  KeyPair() { crypto_sign_keypair(pk, sk); }
  std::string PublicBase64() const {
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, pk, sizeof pk, sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }
  std::string Sign(const std::string& data) const {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
    return sig;
  }
  std::string SignBase64(const std::string& data) const {
    const std::string raw = Sign(data);
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return b64;
  }
};

// How the maker's manifest is spoiled, if at all.
enum class Man { Good, None, OtherKey, Older, Same, OtherProgram, OtherHash, SmallerSize, ChangedAfterSigning, SigOnly };

constexpr const char* kRunning = "1.4.0.0";

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sodium_init() >= 0, true);
    server.Start(dir / "server", {kDefaultUpdateBucket});
    fs::create_directories(dir / "app");
    PlaceProgram();
    newProgram = ReadFile("/bin/false");   // the published one: exits 1
    publisher = std::make_unique<TAWS3Client>(server.Settings(kDefaultUpdateBucket));
  }

  // The running program, /bin/true (exits 0), in a folder its user may write. Run as root,
  // the folder and file are given to "nobody": a program only root could replace is left alone.
  void PlaceProgram() {
    std::error_code ec;
    fs::remove(program, ec);
    fs::copy_file("/bin/true", program);
    if (geteuid() == 0) {
      ASSERT_EQ(chown((dir / "app").c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown(program.c_str(), kNobody, kNobody), 0);
    }
  }
  static constexpr uid_t kNobody = 65534;

  void Put(const std::string& key, const std::string& bytes) {
    WriteFile(dir / "pub.bin", bytes);
    ASSERT_TRUE(publisher->UploadFile(dir / "pub.bin", key));
  }

  // Publishes the new program with its manifest spoiled as asked, and dates the local
  // program `older` seconds before the object's time.
  void Publish(Man kind, int older) {
    Put("dersova", newProgram);
    publisher->RemoteDeleteFile("dersova.manifest");
    publisher->RemoteDeleteFile("dersova.sig");
    UpdateManifest m{"dersova", "1.5.0.0", newProgram.size(), Sha256Hex(newProgram)};
    switch (kind) {
      case Man::Older: m.Version = "1.3.9"; break;
      case Man::Same: m.Version = "1.4"; break;
      case Man::OtherProgram: m.Program = "dersova-cli"; break;
      case Man::OtherHash: m.Sha256 = Sha256Hex(newProgram + "x"); break;
      case Man::SmallerSize: m.Size = newProgram.size() - 1; break;
      default: break;
    }
    std::string body = UpdateManifestBody(m);
    const std::string sig = (kind == Man::OtherKey ? KeyPair() : keys).SignBase64(body);
    if (kind == Man::ChangedAfterSigning) body.replace(body.find("1.5.0.0"), 7, "1.6.0.0");
    if (kind == Man::SigOnly) Put("dersova.sig", keys.Sign(newProgram));  // the old detached signature alone
    if (kind != Man::None && kind != Man::SigOnly) Put("dersova.manifest", body + "ed25519=" + sig + "\n");
    const SysTime t = publisher->GetFileDate("dersova");
    const auto local = std::chrono::file_clock::from_sys(t - std::chrono::seconds(older));
    fs::last_write_time(program, std::chrono::time_point_cast<std::chrono::file_clock::duration>(local));
  }

  static std::string Sha256Hex(const std::string& data) {
    testing::WriteFile("/tmp/dersova-sha-probe-" + std::to_string(getpid()), data);
    const std::string h = FileSha256("/tmp/dersova-sha-probe-" + std::to_string(getpid()));
    fs::remove("/tmp/dersova-sha-probe-" + std::to_string(getpid()));
    return h;
  }

  TAWS3ClientUpdateProgram Client(const std::string& key) {
    return TAWS3ClientUpdateProgram(server.Settings(kDefaultUpdateBucket), program, key, kRunning);
  }

  TempFolder dir;
  S3TestServer server;
  fs::path program = dir / "app" / "dersova";
  std::string newProgram;
  KeyPair keys;
  std::unique_ptr<TAWS3Client> publisher;
};

TEST_F(UpdateCheckTest, OnlyWhatASignedManifestNamesIsInstalled) {
  struct Case {
    const char* what;
    Man kind;
    int older;
    bool installed;
  } cases[] = {
      {"manifest good, 180 s newer", Man::Good, 180, false},
      {"no manifest", Man::None, 181, false},
      {"only the old detached signature", Man::SigOnly, 181, false},
      {"manifest signed by another key", Man::OtherKey, 181, false},
      {"manifest of an older build", Man::Older, 181, false},
      {"manifest of the running version", Man::Same, 181, false},
      {"manifest of another program", Man::OtherProgram, 181, false},
      {"manifest with another hash", Man::OtherHash, 181, false},
      {"manifest with a smaller size", Man::SmallerSize, 181, false},
      {"manifest changed after signing", Man::ChangedAfterSigning, 181, false},
      {"manifest good, 181 s newer", Man::Good, 181, true},
  };
  const std::string original = ReadFile(program);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceProgram();
    fs::remove(dir / "app" / "olddersova");
    Publish(c.kind, c.older);
    auto client = Client(keys.PublicBase64());
    EXPECT_EQ(client.IsCheckUpdated(), c.installed) << client.LastOutcome();
    EXPECT_FALSE(fs::exists(dir / "app" / "newdersova"));  // never left beside a refused download
    if (c.installed) {
      EXPECT_EQ(ReadFile(program), newProgram);
      EXPECT_EQ(ReadFile(dir / "app" / "olddersova"), original);
      // The replaced program is kept, but can no longer be run by mistake.
      const fs::perms exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
      EXPECT_EQ(fs::status(dir / "app" / "olddersova").permissions() & exec, fs::perms::none);
      if (geteuid() == 0) {
        struct stat st {};
        ASSERT_EQ(stat(program.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kNobody);  // still its user's to replace
      }
      // The installed file runs: it is /bin/false now.
      EXPECT_EQ(std::system(program.c_str()), 256);
      // The next check finds the object no newer than the new file.
      EXPECT_FALSE(client.IsCheckUpdated());
      EXPECT_EQ(ReadFile(program), newProgram);
    } else {
      EXPECT_EQ(ReadFile(program), original);
      EXPECT_FALSE(fs::exists(dir / "app" / "olddersova"));
      if (c.older > 180) {
        EXPECT_NE(client.LastOutcome().find("urulmadı"), std::string::npos) << client.LastOutcome();
      }
    }
  }
}

// The maker's tool writes the manifest the check installs by (its key from the environment).
TEST_F(UpdateCheckTest, TheMakersToolWritesTheManifest) {
  unsigned char sk64[crypto_sign_SECRETKEYBYTES];
  std::memcpy(sk64, keys.sk, sizeof sk64);
  char b64[sodium_base64_ENCODED_LEN(crypto_sign_SECRETKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, sk64, sizeof sk64, sodium_base64_VARIANT_ORIGINAL);
  fs::create_directories(dir / "publish");
  WriteFile(dir / "publish" / "dersova", newProgram);
  ::setenv("DERSOVA_UPDATE_SECRET_KEY", b64, 1);
  const std::string cmd = std::string(DERSOVA_BINARY_DIR) + "/sign_update '" + (dir / "publish" / "dersova").string() +
                          "' 1.5 > '" + (dir / "publish" / "dersova.manifest").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ::unsetenv("DERSOVA_UPDATE_SECRET_KEY");
  ASSERT_TRUE(publisher->UploadFile(dir / "publish" / "dersova", "dersova"));
  ASSERT_TRUE(publisher->UploadFile(dir / "publish" / "dersova.manifest", "dersova.manifest"));
  const auto old = std::chrono::file_clock::from_sys(std::chrono::system_clock::now() - std::chrono::hours(1));
  fs::last_write_time(program, std::chrono::time_point_cast<std::chrono::file_clock::duration>(old));
  auto client = Client(keys.PublicBase64());
  EXPECT_TRUE(client.IsCheckUpdated()) << client.LastOutcome();
  EXPECT_EQ(ReadFile(program), newProgram);
}

// The date is that of the program's own key: a "dersova-cli" object is no update of a
// "dersova" that the bucket does not hold (it was taken for one, then "NoSuchKey" followed).
TEST_F(UpdateCheckTest, TheDateIsThatOfTheExactKey) {
  Put("dersova-cli", "another program");
  const auto old = std::chrono::file_clock::from_sys(std::chrono::system_clock::now() - std::chrono::hours(1));
  fs::last_write_time(program, std::chrono::time_point_cast<std::chrono::file_clock::duration>(old));
  auto client = Client(keys.PublicBase64());
  EXPECT_FALSE(client.IsCheckUpdated());
  EXPECT_EQ(client.LastOutcome(), "Sunucuda daha yeni bir program yok.");
  EXPECT_TRUE(client.DownloadError().empty());
}

TEST(UpdateManifestRules, VersionsAndFields) {
  struct {
    const char* a;
    const char* b;
    int cmp;
  } versions[] = {{"1.2", "1.2.0.0", 0}, {"1.10", "1.9", 1}, {"1.0.0.1", "1.0.1", -1}, {"2", "10", -1}};
  for (const auto& v : versions) EXPECT_EQ(CompareVersions(v.a, v.b), v.cmp) << v.a << " " << v.b;
  for (const char* bad : {"", "1..2", "1.a", "1.2.3.4.5", "-1"}) EXPECT_FALSE(CompareVersions(bad, "1")) << bad;

  KeyPair k;
  const std::string body = UpdateManifestBody({"dersova", "2.0", 10, std::string(64, 'a')});
  UpdateManifest m;
  std::string why;
  ASSERT_TRUE(ReadUpdateManifest(body + "ed25519=" + k.SignBase64(body), k.PublicBase64(), m, why)) << why;
  EXPECT_EQ(m.Program, "dersova");
  EXPECT_EQ(m.Size, 10u);
  for (const std::string& spoiled : {body + "extra=1\n", std::string("program=dersova\nversion=2.0\nsize=10\n"),
                                     std::string("program=dersova\nversion=2.0\nsize=x\nsha256=") +
                                         std::string(64, 'a') + "\n"}) {
    EXPECT_FALSE(ReadUpdateManifest(spoiled + "ed25519=" + k.SignBase64(spoiled), k.PublicBase64(), m, why))
        << spoiled;
  }
  EXPECT_FALSE(ReadUpdateManifest(body, k.PublicBase64(), m, why));
}

TEST_F(UpdateCheckTest, NothingHappensWithoutKeysOrWhenTheProgramCannotBeReplaced) {
  Publish(Man::Good, 3600);
  const std::string original = ReadFile(program);

  auto noKey = Client("");
  EXPECT_FALSE(noKey.IsCheckUpdated());
  EXPECT_NE(noKey.LastOutcome().find("DERSOVA_UPDATE_PUBLIC_KEY"), std::string::npos);

  S3Settings noCredentials = server.Settings(kDefaultUpdateBucket);
  noCredentials.AccessKeyId.clear();
  TAWS3ClientUpdateProgram unset(noCredentials, program, keys.PublicBase64());
  EXPECT_FALSE(unset.IsCheckUpdated());
  EXPECT_EQ(unset.FaCloudRespInfo().StatusCode, 0);

  if (geteuid() != 0) {  // root writes everywhere
    chmod((dir / "app").c_str(), 0555);
    auto locked = Client(keys.PublicBase64());
    EXPECT_FALSE(locked.IsCheckUpdated());
    EXPECT_NE(locked.LastOutcome().find("yazılabilir değil"), std::string::npos);
    chmod((dir / "app").c_str(), 0755);
  }
  EXPECT_EQ(ReadFile(program), original);
}

// A program file the package manager owns, or one only root can replace, is never replaced
// by the program: a signed newer version is announced with how to install it instead.
TEST_F(UpdateCheckTest, APackagedOrRootsProgramIsAnnouncedNotReplaced) {
  Publish(Man::Good, 3600);
  const std::string original = ReadFile(program);
  fs::create_directories(dir / "dpkg");
  WriteFile(dir / "dpkg" / "bash.list", "/.\n/usr/bin/bash\n");
  WriteFile(dir / "dpkg" / "dersova.list", "/.\n/usr\n" + program.string() + "\n");
  auto packaged = Client(keys.PublicBase64());
  packaged.SetPackageDatabase(dir / "dpkg");
  EXPECT_FALSE(packaged.IsCheckUpdated());
  EXPECT_EQ(packaged.AvailableVersion(), "1.5.0.0");
  EXPECT_EQ(packaged.AvailableText().rfind("dersova 1.5.0.0 sürümü yayımlandı", 0), 0u) << packaged.AvailableText();
  EXPECT_NE(packaged.AvailableText().find("sudo apt install --only-upgrade dersova"), std::string::npos)
      << packaged.AvailableText();
  EXPECT_EQ(ReadFile(program), original);
  EXPECT_FALSE(fs::exists(dir / "app" / "newdersova"));  // nothing was downloaded
  EXPECT_EQ(PackageOwning("/bin/bash", dir / "dpkg"), "bash");  // through the /usr merge

  // Not a package's, but only root could write it.
  if (geteuid() == 0) {
    ASSERT_EQ(chown((dir / "app").c_str(), 0, 0), 0);
  } else {
    chmod((dir / "app").c_str(), 0555);
  }
  auto rootOnly = Client(keys.PublicBase64());
  rootOnly.SetPackageDatabase(dir / "dpkg-none");
  EXPECT_FALSE(rootOnly.IsCheckUpdated());
  EXPECT_EQ(rootOnly.AvailableVersion(), "1.5.0.0");
  EXPECT_NE(rootOnly.AvailableText().find("yönetici"), std::string::npos) << rootOnly.AvailableText();
  chmod((dir / "app").c_str(), 0755);
  EXPECT_EQ(ReadFile(program), original);
  EXPECT_FALSE(fs::exists(dir / "app" / "olddersova"));
}

TEST(UpdateCheckRules, AtMostOneCheckInTenMinutes) {
  TAWS3ClientUpdateProgram client(S3Settings{}, "/nonexistent/dersova", "");
  const SysTime t0 = std::chrono::system_clock::now();
  EXPECT_TRUE(client.CheckDue(t0));
  client.IsCheckUpdated(t0);  // without keys it does nothing, but it counts as a check
  EXPECT_FALSE(client.CheckDue(t0 + std::chrono::minutes(10)));
  EXPECT_TRUE(client.CheckDue(t0 + std::chrono::minutes(10) + std::chrono::seconds(1)));
  EXPECT_EQ(client.GetProgramName(), "dersova");
  EXPECT_EQ(client.NewFile(), fs::path("/nonexistent/newdersova"));
  EXPECT_EQ(client.OldFile(), fs::path("/nonexistent/olddersova"));
}

}  // namespace
}  // namespace dersova
