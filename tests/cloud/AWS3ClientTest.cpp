// The S3 client against a real S3-compatible server on 127.0.0.1 that checks signatures,
// and against the AWS SDK for JavaScript as a second client.
#include "backup/AWS3Client.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <random>
#include <thread>

#include "backup/TestFolder.h"
#include "cloud/S3TestServer.h"

namespace dersova {
namespace {

using testing::ReadFile;
using testing::S3TestServer;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::uint64_t kMax = 64 << 20;

std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

class S3ClientTest : public ::testing::Test {
 protected:
  void SetUp() override { server.Start(dir / "server", {"bucket"}); }
  TempFolder dir;
  S3TestServer server;
};

TEST_F(S3ClientTest, UploadListDownloadDeleteRoundTrip) {
  TAWS3Client client(server.Settings("bucket"));
  // A key with a space and a Turkish letter: the path must be encoded as it is signed.
  const std::string key = "123456/24_fr2x_YEDEK ğ1";
  const std::string data = RandomBytes(3 * 1048576 + 7, 1);  // over 1 MiB: curl's "Expect" case
  WriteFile(dir / "up.bin", data);
  ASSERT_TRUE(client.UploadFile(dir / "up.bin", key)) << client.FaCloudRespInfo().StatusMessage;
  WriteFile(dir / "two.bin", "x");
  ASSERT_TRUE(client.UploadFile(dir / "two.bin", "123456/24_fr2x_IKINCI"));
  ASSERT_TRUE(client.UploadFile(dir / "two.bin", "999999/24_fr2x_OTHER"));

  std::vector<std::string> with, without;
  ASSERT_TRUE(client.ListFiles("123456/", with, false));
  ASSERT_TRUE(client.ListFiles("123456", without, false));
  EXPECT_EQ(with, without);
  EXPECT_EQ(with, (std::vector<std::string>{"123456/24_fr2x_IKINCI", key}));

  std::vector<std::string> dated;
  ASSERT_TRUE(client.ListFiles("123456", dated, true));
  ASSERT_EQ(dated.size(), 2u);
  EXPECT_EQ(dated[0].rfind("123456/24_fr2x_IKINCI/Parsed date/time: ", 0), 0u) << dated[0];
  EXPECT_EQ(dated[0].size(), std::string("123456/24_fr2x_IKINCI/Parsed date/time: 2026-01-01 00:00:00").size());

  EXPECT_TRUE(client.RemoteFileExists("123456", "24_fr2x_YEDEK"));
  EXPECT_FALSE(client.RemoteFileExists("123456/", "24_fr2x_NONE"));
  const auto age = std::chrono::system_clock::now() - client.GetFileDate(key);
  EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(2));

  ASSERT_TRUE(client.DownloadFile(key, dir / "down.bin", kMax));
  EXPECT_EQ(ReadFile(dir / "down.bin"), data);

  ASSERT_TRUE(client.RemoteDeleteFile(key));
  EXPECT_FALSE(client.RemoteFileExists("123456", "24_fr2x_YEDEK"));
  // Deleting what is not there is no failure in S3.
  EXPECT_TRUE(client.RemoteDeleteFile(key));
  std::vector<std::string> none;
  EXPECT_FALSE(client.ListFiles("555555", none, false));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(client.GetFileDate("555555/x"), NoFileDate());
}

TEST_F(S3ClientTest, RefusedRequestsAndAnswersBecomeFalse) {
  TAWS3Client client(server.Settings("bucket"));
  WriteFile(dir / "old.bin", "keep me");

  // A key that does not exist: "Hata:" with the server's reason, the local file untouched.
  EXPECT_FALSE(client.DownloadFile("123456/missing", dir / "old.bin", kMax));
  EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 404);
  EXPECT_EQ(client.LastErrorText().rfind("Hata:", 0), 0u);
  EXPECT_EQ(client.LastErrorText(), "Hata: İstenen dosya sunucuda bulunamadı.");
  EXPECT_EQ(ReadFile(dir / "old.bin"), "keep me");

  // A missing local file: false without a request.
  EXPECT_FALSE(client.UploadFile(dir / "absent.bin", "123456/x"));
  EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 404);  // still the answer of the request before

  // The server failing.
  EXPECT_FALSE(client.UploadFile(dir / "old.bin", "fail500/x"));
  EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 500);
  std::vector<std::string> list;
  EXPECT_FALSE(client.ListFiles("fail500", list, false));

  // A wrong secret is refused by the server's signature check.
  S3Settings wrong = server.Settings("bucket");
  wrong.SecretAccessKey = "WrongSecretWrongSecretWrongSecretWrong00";
  TAWS3Client bad(wrong);
  EXPECT_FALSE(bad.UploadFile(dir / "old.bin", "123456/x"));
  EXPECT_EQ(bad.FaCloudRespInfo().StatusCode, 403);
  EXPECT_NE(bad.FaCloudRespInfo().StatusMessage.find("DERSOVA_S3_SECRET_ACCESS_KEY"), std::string::npos);
  EXPECT_FALSE(bad.DownloadFile("123456/x", dir / "y", kMax));
  EXPECT_FALSE(fs::exists(dir / "y"));

  // No keys at all: nothing is sent.
  S3Settings none = server.Settings("bucket");
  none.SecretAccessKey.clear();
  TAWS3Client unset(none);
  EXPECT_FALSE(unset.RemoteFileExists("123456", "x"));
  EXPECT_EQ(unset.FaCloudRespInfo().StatusCode, 0);
}

TEST_F(S3ClientTest, ServerStoppedInTheMiddleOfATransfer) {
  TAWS3Client client(server.Settings("bucket"));
  WriteFile(dir / "big.bin", RandomBytes(24 * 1048576, 2));
  bool killed = false;
  client.SetProgress([&](std::uint64_t done, std::uint64_t) {
    if (done > 0 && !killed) {
      server.Stop();
      killed = true;
    }
  });
  EXPECT_FALSE(client.UploadFile(dir / "big.bin", "123456/big"));
  EXPECT_TRUE(killed);
  EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 0);
  EXPECT_FALSE(client.FaCloudRespInfo().StatusMessage.empty());

  // With the server gone every request fails at once with a reason.
  client.SetProgress({});
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.DownloadFile("123456/big", dir / "down.bin", kMax));
  EXPECT_EQ(client.LastErrorText(), "Hata: Sunucuya bağlanılamadı.");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_FALSE(fs::exists(dir / "down.bin"));
}

TEST_F(S3ClientTest, CancelEndsATransfer) {
  TAWS3Client client(server.Settings("bucket"));
  WriteFile(dir / "f.bin", "data");
  std::atomic<bool> cancel{true};
  client.SetAbortFlag(&cancel);
  EXPECT_FALSE(client.UploadFile(dir / "f.bin", "123456/f"));
  EXPECT_EQ(client.FaCloudRespInfo().StatusMessage, "İşlem iptal edildi.");
  cancel = false;
  EXPECT_TRUE(client.UploadFile(dir / "f.bin", "123456/f"));
}

// A peer that takes the connection and never answers: the stall timeout ends the request.
TEST(S3ClientTimeout, ASilentServerEndsTheRequest) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  S3Settings s;
  s.Endpoint = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
  s.AccessKeyId = testing::kTestAccessKey;
  s.SecretAccessKey = testing::kTestSecret;
  s.Bucket = "bucket";
  s.Pace.StallSec = 1;
  TAWS3Client client(s);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::string> list;
  EXPECT_FALSE(client.ListFiles("x", list, false));
  EXPECT_EQ(client.FaCloudRespInfo().StatusMessage, TooSlowText(s.Pace));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
  close(fd);
}

TEST_F(S3ClientTest, ObjectsAreReadableByTheAwsSdkAndTheOtherWayRound) {
  TAWS3Client client(server.Settings("bucket"));
  const std::string sdk = (testing::PeersDir() / "sdk.js").string();
  const std::string data = RandomBytes(200000, 3);
  WriteFile(dir / "mine.bin", data);
  ASSERT_TRUE(client.UploadFile(dir / "mine.bin", "123456/24_fr2x_SDK TEST"));
  ASSERT_EQ(testing::RunPeer({"node", sdk, server.Endpoint(), "bucket", "get", "123456/24_fr2x_SDK TEST",
                              (dir / "sdk.bin").string()}),
            0);
  EXPECT_EQ(ReadFile(dir / "sdk.bin"), data);

  WriteFile(dir / "theirs.bin", "from the sdk");
  ASSERT_EQ(testing::RunPeer({"node", sdk, server.Endpoint(), "bucket", "put", "123456/24_fr2x_FROM SDK",
                              (dir / "theirs.bin").string()}),
            0);
  ASSERT_TRUE(client.DownloadFile("123456/24_fr2x_FROM SDK", dir / "back.bin", kMax));
  EXPECT_EQ(ReadFile(dir / "back.bin"), "from the sdk");
  std::vector<std::string> list;
  ASSERT_TRUE(client.ListFiles("123456", list, false));
  EXPECT_EQ(list, (std::vector<std::string>{"123456/24_fr2x_FROM SDK", "123456/24_fr2x_SDK TEST"}));
  // The server's signature check holds for the SDK as well.
  EXPECT_NE(testing::RunPeer({"node", sdk, server.Endpoint(), "bucket", "list", "123456/"}, "WrongSecret"), 0);
}

// A download that never ends is cut at the caller's bound and leaves nothing behind; an
// object's date is that of its own key, not of a longer one beginning the same.
TEST_F(S3ClientTest, DownloadsAreBoundedAndDatesExact) {
  TAWS3Client client(server.Settings("bucket"));
  WriteFile(dir / "old.bin", "keep me");
  EXPECT_FALSE(client.DownloadFile("990005/endless", dir / "old.bin", 4 << 20));
  EXPECT_EQ(client.LastErrorText(), "Hata: Sunucudaki dosya beklenenden büyük.");
  EXPECT_EQ(testing::FolderNames(dir.path()), (std::vector<std::string>{"old.bin", "server"}));
  EXPECT_EQ(ReadFile(dir / "old.bin"), "keep me");

  ASSERT_TRUE(client.UploadFile(dir / "old.bin", "dersova-cli"));
  EXPECT_EQ(client.GetFileDate("dersova"), NoFileDate());
  ASSERT_TRUE(client.UploadFile(dir / "old.bin", "dersova"));
  EXPECT_NE(client.GetFileDate("dersova"), NoFileDate());
}

TEST(S3ClientHelpers, PlainHttpOnlyToThisMachine) {
  struct {
    const char* endpoint;
    bool allowed;
  } cases[] = {{"", true},
               {"https://s3.example.com", true},
               {"http://127.0.0.1:9000", true},
               {"http://localhost:9000/", true},
               {"http://[::1]:9000", true},
               {"http://127.1:9000", true},  // curl reads it as 127.0.0.1
               {"http://s3.example.com", false},
               {"http://127.0.0.1.example.com", false},
               {"http://user@10.0.0.1:9000", false},
               {"ftp://127.0.0.1", false},
               // The host curl connects to is the one before "#" or "?".
               {"http://192.0.2.2:39999#@127.0.0.1", false},
               {"http://192.0.2.2:39999?@127.0.0.1", false},
               {"http://192.0.2.2:39999/#@127.0.0.1", false},
               {"http://user@127.0.0.1:9000", false},
               {"https://s3.example.com/?x=1", false},
               {"s3.example.com", false}};
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(EndpointAllowed(c.endpoint, why), c.allowed) << c.endpoint;
    EXPECT_EQ(why.empty(), c.allowed) << c.endpoint;
  }
  S3Settings s;
  s.Endpoint = "http://192.0.2.1:9000";
  s.AccessKeyId = "A";
  s.SecretAccessKey = "B";
  s.Bucket = "bucket";
  TAWS3Client client(s);
  std::vector<std::string> list;
  EXPECT_FALSE(client.ListFiles("x", list, false));
  EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 0);
  EXPECT_NE(client.FaCloudRespInfo().StatusMessage.find("https://"), std::string::npos);
}

// A non-loopback address of this machine (a test server elsewhere than 127.0.0.1), or empty.
std::string OtherLocalAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::string found;
  for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
  }
  freeifaddrs(list);
  return found;
}

// A listening socket that never answers; Connected() tells whether anyone came.
struct Listener {
  int fd = -1;
  int port = 0;
  explicit Listener(const std::string& address) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) return;
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  bool Connected() const {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  ~Listener() { close(fd); }
};

// The host is the one curl reads: a signed request never goes to another machine behind a
// "#@127.0.0.1", and this machine's server is never reached through a proxy.
TEST_F(S3ClientTest, TheHostIsTheOneCurlConnectsTo) {
  const std::string other = OtherLocalAddress();
  if (!other.empty()) {
    Listener elsewhere(other);
    ASSERT_GT(elsewhere.port, 0);
    for (const char* trick : {"#@127.0.0.1", "?@127.0.0.1"}) {
      S3Settings s = server.Settings("bucket");
      s.Endpoint = "http://" + other + ":" + std::to_string(elsewhere.port) + trick;
      s.Pace.StallSec = 1;
      TAWS3Client client(s);
      std::vector<std::string> list;
      EXPECT_FALSE(client.ListFiles("123456", list, false)) << trick;
      EXPECT_EQ(client.FaCloudRespInfo().StatusCode, 0);
      EXPECT_FALSE(elsewhere.Connected()) << trick << ": the signed request went to " << other;
    }
  }
  // A proxy of the environment that does not exist: this machine's server is still reached.
  Listener proxy("127.0.0.1");
  ASSERT_GT(proxy.port, 0);
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port);
  ::setenv("http_proxy", proxyUrl.c_str(), 1);
  S3Settings s = server.Settings("bucket");
  s.Pace.StallSec = 2;
  TAWS3Client client(s);
  WriteFile(dir / "f.bin", "data");
  EXPECT_TRUE(client.UploadFile(dir / "f.bin", "123456/f")) << client.FaCloudRespInfo().StatusMessage;
  ::unsetenv("http_proxy");
  EXPECT_FALSE(proxy.Connected());
}

// A server that drips its answer: slower than the pace over the stall time, or slower in
// all than the size allows, ends the request with its reason and leaves nothing behind.
TEST_F(S3ClientTest, ADrippingAnswerIsEnded) {
  WriteFile(dir / "old.bin", "keep me");
  server.SetFaults(R"({"drip": {
      "123456/slow": {"size": 8000, "piece": 50, "everyMs": 100, "length": true},
      "123456/long": {"size": 4000, "piece": 400, "everyMs": 500, "length": true}}})");
  struct Case {
    const char* key;
    TransferPace pace;
  } cases[] = {
      // 500 bytes a second: under 1024 for the two seconds of the stall rule.
      {"123456/slow", {1024, 2, 600}},
      // 800 bytes a second, with the stall rule out of the way: 4000 bytes may take
      // 1 + 4000 / 2048 seconds in all, not the 5 they take.
      {"123456/long", {2048, 600, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    S3Settings s = server.Settings("bucket");
    s.Pace = c.pace;
    TAWS3Client client(s);
    EXPECT_FALSE(client.DownloadFile(c.key, dir / "old.bin", kMax));
    EXPECT_EQ(client.LastErrorText(), std::string(TAWS3Client::kErrorPrefix) + TooSlowText(s.Pace));
    EXPECT_EQ(ReadFile(dir / "old.bin"), "keep me");
    EXPECT_EQ(testing::FolderNames(dir.path()), (std::vector<std::string>{"old.bin", "server"}));
  }
  // At the pace it keeps, the same drip comes whole.
  S3Settings s = server.Settings("bucket");
  s.Pace = {256, 2, 60};
  TAWS3Client client(s);
  EXPECT_TRUE(client.DownloadFile("123456/long", dir / "long.bin", kMax)) << client.LastErrorText();
  EXPECT_EQ(ReadFile(dir / "long.bin"), std::string(4000, 'A'));
}

TEST(S3ClientHelpers, KeysTimesAndEncoding) {
  EXPECT_EQ(EncodeKey("12/24_fr2x_A b~ğ"), "12/24_fr2x_A%20b~%C4%9F");
  struct {
    const char* key;
    bool safe;
  } keys[] = {{"123/24_fr2x_ABCDEF", true}, {"dersova", true}, {"", false},     {"/abs", false},
              {"a/../b", false},            {"..", false},     {"a/./b", false}, {"a\\b", false},
              {"a\nb", false},              {"a..b/c", true}};
  for (const auto& k : keys) EXPECT_EQ(SafeObjectKey(k.key), k.safe) << k.key;

  SysTime t;
  ASSERT_TRUE(ParseIsoTime("2024-03-07T12:34:56.000Z", t));
  EXPECT_EQ(std::chrono::system_clock::to_time_t(t), 1709814896);
  ASSERT_TRUE(ParseIsoTime("2024-03-07T12:34:56Z", t));
  EXPECT_FALSE(ParseIsoTime("yesterday", t));
  EXPECT_FALSE(ParseIsoTime("2024-02-30T00:00:00Z", t));
}

}  // namespace
}  // namespace dersova
