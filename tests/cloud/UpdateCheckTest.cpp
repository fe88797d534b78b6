// The update check against the real S3 test server, with a copy of a program file in a
// temporary folder standing in for the running executable.
#include "backup/UpdateCheck.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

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
};

enum class Sig { Good, GoodBase64, None, OtherKey, OtherContent };

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sodium_init() >= 0, true);
    server.Start(dir / "server", {kDefaultUpdateBucket});
    fs::create_directories(dir / "app");
    fs::copy_file("/bin/true", program);  // the running program: exits 0
    newProgram = ReadFile("/bin/false");   // the published one: exits 1
    publisher = std::make_unique<TAWS3Client>(server.Settings(kDefaultUpdateBucket));
  }

  // Publishes the new program with the signature kind, and dates the local program
  // `older` seconds before the object's time.
  void Publish(Sig sig, int older) {
    WriteFile(dir / "pub.bin", newProgram);
    ASSERT_TRUE(publisher->UploadFile(dir / "pub.bin", "dersova"));
    std::string s;
    switch (sig) {
      case Sig::Good: s = keys.Sign(newProgram); break;
      case Sig::GoodBase64: {
        const std::string raw = keys.Sign(newProgram);
        char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(b64, sizeof b64, reinterpret_cast<const unsigned char*>(raw.data()), raw.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        s = std::string(b64) + "\n";
        break;
      }
      case Sig::None: publisher->RemoteDeleteFile("dersova.sig"); break;
      case Sig::OtherKey: s = KeyPair().Sign(newProgram); break;
      case Sig::OtherContent: s = keys.Sign(newProgram + "x"); break;
    }
    if (sig != Sig::None) {
      WriteFile(dir / "pub.sig", s);
      ASSERT_TRUE(publisher->UploadFile(dir / "pub.sig", "dersova.sig"));
    }
    const SysTime t = publisher->GetFileDate("dersova");
    const auto local = std::chrono::file_clock::from_sys(t - std::chrono::seconds(older));
    fs::last_write_time(program, std::chrono::time_point_cast<std::chrono::file_clock::duration>(local));
  }

  TAWS3ClientUpdateProgram Client(const std::string& key) {
    return TAWS3ClientUpdateProgram(server.Settings(kDefaultUpdateBucket), program, key);
  }

  TempFolder dir;
  S3TestServer server;
  fs::path program = dir / "app" / "dersova";
  std::string newProgram;
  KeyPair keys;
  std::unique_ptr<TAWS3Client> publisher;
};

TEST_F(UpdateCheckTest, OnlyASignedNewerProgramIsInstalled) {
  struct Case {
    const char* what;
    Sig sig;
    int older;
    bool installed;
  } cases[] = {
      {"signed, 180 s newer", Sig::Good, 180, false},
      {"unsigned, 181 s newer", Sig::None, 181, false},
      {"signed by another key", Sig::OtherKey, 181, false},
      {"signature of other content", Sig::OtherContent, 181, false},
      {"signed, 181 s newer", Sig::Good, 181, true},
      {"signed in base64, 181 s newer", Sig::GoodBase64, 181, true},
  };
  const std::string original = ReadFile(program);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(program);
    fs::copy_file("/bin/true", program);
    fs::remove(dir / "app" / "olddersova");
    Publish(c.sig, c.older);
    auto client = Client(keys.PublicBase64());
    EXPECT_EQ(client.IsCheckUpdated(), c.installed) << client.LastOutcome();
    EXPECT_FALSE(fs::exists(dir / "app" / "newdersova"));  // never left beside a refused download
    if (c.installed) {
      EXPECT_EQ(ReadFile(program), newProgram);
      EXPECT_EQ(ReadFile(dir / "app" / "olddersova"), original);
      // The installed file runs: it is /bin/false now.
      EXPECT_EQ(std::system(program.c_str()), 256);
      // The next check finds the object no newer than the new file.
      EXPECT_FALSE(client.IsCheckUpdated());
      EXPECT_EQ(ReadFile(program), newProgram);
    } else {
      EXPECT_EQ(ReadFile(program), original);
      EXPECT_FALSE(fs::exists(dir / "app" / "olddersova"));
      if (c.sig != Sig::Good) {
        EXPECT_NE(client.LastOutcome().find("imza"), std::string::npos) << client.LastOutcome();
      }
    }
  }
}

TEST_F(UpdateCheckTest, NothingHappensWithoutKeysOrWhenTheProgramCannotBeReplaced) {
  Publish(Sig::Good, 3600);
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
