// "Netten Al" against a real FTP server (pyftpdlib on 127.0.0.1, started here).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include "../../tools/CompanionGen.h"
#include "Fixture.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ReceiveProgram.h"
#include "store/LogWriter.h"

namespace dersova::schedtest {
namespace {

// A port nothing listens on: bound, then closed.
int FreePort() {
  // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads that port
  // back; once the socket is closed nothing listens there, so a connect to it is refused.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// The test server's password, made for the run: none is built in.
const std::string& FtpPassword() {
  // Built once per process from two random_device values, so every server and every Configure call
  // in this run use the same password.
  static const std::string p = [] {
    std::random_device rd;
    return "p" + std::to_string(rd()) + std::to_string(rd());
  }();
  return p;
}

class FtpServer {
 public:
  explicit FtpServer(const fs::path& root, const std::string& address = "127.0.0.1") {
    // The script creates one read-only account named okul (pyftpdlib permissions e, l and r:
    // change folder, list, retrieve) rooted at argv[1] with password argv[2]. It binds to port 0
    // on address argv[3] and prints the chosen port before serving.
    const std::string script =
        "import sys\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "import logging; logging.disable(logging.CRITICAL)\n"
        "a = DummyAuthorizer(); a.add_user('okul', sys.argv[2], sys.argv[1], perm='elr')\n"
        "h = FTPHandler; h.authorizer = a; h.encoding = 'utf-8'\n"
        "s = FTPServer((sys.argv[3], 0), h)\n"
        "print(s.address[1], flush=True)\n"
        "s.serve_forever()\n";
    const std::string password = FtpPassword();  // made before the fork, so both sides share it
    int fds[2];
    // If the pipe fails, port_ stays 0 and the tests' ASSERT_GT on Port() stops them.
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    // The child sends its standard output into the pipe and runs python3; if execl fails,
    // _exit(127) ends the child so it never runs the rest of the test.
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execl("/usr/bin/python3", "python3", "-c", script.c_str(), root.c_str(), password.c_str(), address.c_str(),
              nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent reads the first integer the server prints, which is its port; a server that dies
    // first leaves port_ at 0.
    std::FILE* in = ::fdopen(fds[0], "r");
    if (in && std::fscanf(in, "%d", &port_) != 1) port_ = 0;
    if (in) std::fclose(in);
  }
  ~FtpServer() {
    // Stops the server and reaps the child process so it does not outlive the test.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// A non-loopback address of this machine (a server "elsewhere" for the tests), or empty.
std::string OtherLocalAddress() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::string found;
  // Takes the first IPv4 address whose first octet is not 127, so the server can be reached
  // without going through loopback.
  for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
  }
  ::freeifaddrs(list);
  return found;
}

class ReceiveTest : public DriveTest {
 protected:
  // Clears any URL left in the environment and points XDG_CONFIG_HOME into the test drive, so no
  // configuration from the machine is read.
  void SetUp() override {
    ::unsetenv("DERSOVA_FTP_URL");
    ::setenv("XDG_CONFIG_HOME", (drive / "config").c_str(), 1);  // no settings file of the machine
  }
  void TearDown() override {
    for (const char* k :
         {"DERSOVA_FTP_URL", "DERSOVA_FTP_USER", "DERSOVA_FTP_PASSWORD", "DERSOVA_FTP_ALLOW_PLAIN", "XDG_CONFIG_HOME"})
      ::unsetenv(k);
  }
  // The user and password match the account that the server script creates.
  void Configure(int port, const std::string& address = "127.0.0.1") {
    ::setenv("DERSOVA_FTP_URL", ("ftp://" + address + ":" + std::to_string(port) + "/").c_str(), 1);
    ::setenv("DERSOVA_FTP_USER", "okul", 1);
    ::setenv("DERSOVA_FTP_PASSWORD", FtpPassword().c_str(), 1);
  }
};

TEST_F(ReceiveTest, ReceivedRefusedAndMissingGiveTheirThreeMessages) {
  // The server offers one sound program archive.
  const fs::path served = drive / "served";
  fs::create_directories(served);
  const fs::path folder = gen::GenerateCompanion(drive / "Ordema" / "Planokart", gen::CompanionPlan{});
  TIOObj io(drive);
  io.OpenTerm();
  ASSERT_TRUE(PackCompanionProgram(io, 1));
  // The server holds each archive under "pr" + name + ".zip"; a receive stores it in the target
  // folder as name + ".zip".
  fs::copy_file(folder / "planokart.zip", served / "prGÜZ2025.zip");
  WriteFileAtomic(served / "prBOZUK.zip", std::string("not an archive"));

  FtpServer server(served);
  ASSERT_GT(server.Port(), 0) << "pyftpdlib did not start";
  Configure(server.Port());
  const fs::path target = drive / "in";
  const fs::path scratch = drive / "scratch";

  ReceiveOutcome r = ReceiveProgram("GÜZ2025", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::Received);
  // Success, a failed transfer and a failed connection each have their own text: " Dosya Alındı",
  // "Dosya Alınamadı" without a leading space, and " Dosya Alınamadı" with one.
  EXPECT_EQ(r.message, " Dosya Alındı");
  EXPECT_EQ(ReadWholeFile(target / "GÜZ2025.zip"), ReadWholeFile(folder / "planokart.zip"));

  r = ReceiveProgram("YOK", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::TransferFailed);
  EXPECT_EQ(r.message, "Dosya Alınamadı");
  EXPECT_FALSE(fs::exists(target / "YOK.zip"));

  // An archive whose size table claims more than a companion set can hold is refused
  // before anything is unpacked.
  {
    // Seven files of 20 MB of zeros: a whole, sound archive of about 140 KB.
    SizeTable t{};
    t.sizes[0] = sizeof t;
    // Entry 0 holds the table's own size; entries 1 to 7 each claim 20 << 20 = 20,971,520 bytes.
    for (int k = 1; k < 8; ++k) t.sizes[k] = 20 << 20;
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
    std::string z;
    std::string out(1 << 16, '\0');
    const std::string zeros(1 << 20, '\0');
    // Each call to feed repeats deflate until the 64 KB output buffer is no longer filled,
    // appending only the bytes actually produced.
    const auto feed = [&](const void* data, size_t size, int flush) {
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<void*>(data));
      zs.avail_in = static_cast<uInt>(size);
      do {
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, flush);
        z.append(out.data(), out.size() - zs.avail_out);
      } while (zs.avail_out == 0);
    };
    feed(&t, sizeof t, Z_NO_FLUSH);
    // The 140th and last megabyte goes in with Z_FINISH, which closes the stream.
    for (int mb = 0; mb < 7 * 20; ++mb) feed(zeros.data(), zeros.size(), mb + 1 == 7 * 20 ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&zs);
    WriteFileAtomic(served / "prSISIRME.zip", z);
  }
  r = ReceiveProgram("SISIRME", target, scratch);
  EXPECT_EQ(r.message, "Dosya Alınamadı");
  EXPECT_FALSE(fs::exists(target / "SISIRME.zip"));
  // Nothing in the scratch folder may reach 1 MB, which shows the size claim was refused before
  // the zeros were unpacked.
  for (const auto& e : fs::directory_iterator(scratch))
    EXPECT_LT(fs::file_size(e.path()), 1u << 20) << e.path();

  // A transfer that is not an archive is not kept, and an older good file stays.
  WriteFileAtomic(target / "BOZUK.zip", std::string("older"));
  r = ReceiveProgram("BOZUK", target, scratch);
  EXPECT_EQ(r.message, "Dosya Alınamadı");
  EXPECT_EQ(ReadWholeFile(target / "BOZUK.zip"), "older");

  // Progress is reported; a file above the size limit, or a transfer ended by "İptal",
  // leaves nothing behind.
  ReceiveControl watched;
  std::uint64_t lastDone = 0, lastTotal = 0;
  // The callback keeps the last reported byte counts; after a full transfer both equal the size of
  // the stored file.
  watched.Progress = [&](std::uint64_t done, std::uint64_t total) {
    lastDone = done;
    lastTotal = total;
  };
  fs::remove(target / "GÜZ2025.zip");
  ASSERT_EQ(ReceiveProgram("GÜZ2025", target, scratch, watched).result, ReceiveResult::Received);
  EXPECT_EQ(lastDone, fs::file_size(target / "GÜZ2025.zip"));
  EXPECT_EQ(lastTotal, lastDone);

  ReceiveControl small;
  // A limit of 100 bytes is below the archive's size, so the transfer fails with a message that
  // contains "fazla büyük".
  small.MaxBytes = 100;
  fs::remove(target / "GÜZ2025.zip");
  r = ReceiveProgram("GÜZ2025", target, scratch, small);
  EXPECT_EQ(r.result, ReceiveResult::TransferFailed);
  EXPECT_NE(r.message.find("fazla büyük"), std::string::npos) << r.message;
  EXPECT_FALSE(fs::exists(target / "GÜZ2025.zip"));

  // The abort flag is already set when the transfer starts, so it ends as Cancelled and leaves no
  // received.part in the scratch folder.
  std::atomic<bool> cancel{true};
  ReceiveControl cancelled;
  cancelled.Abort = &cancel;
  r = ReceiveProgram("GÜZ2025", target, scratch, cancelled);
  EXPECT_EQ(r.result, ReceiveResult::Cancelled);
  EXPECT_EQ(r.message, kReceiveCancelledText);
  EXPECT_FALSE(fs::exists(target / "GÜZ2025.zip"));
  EXPECT_FALSE(fs::exists(scratch / "received.part"));

  // Nothing listens on this port, so the connection itself fails.
  Configure(FreePort());
  r = ReceiveProgram("GÜZ2025", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::ConnectFailed);
  EXPECT_EQ(r.message, " Dosya Alınamadı");
}

// A server that takes the connection and never answers: the time limit ends the transfer.
TEST_F(ReceiveTest, ASilentServerIsGivenUpOn) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The kernel accepts connections into the backlog, but this test never reads or writes them, so
  // the FTP greeting never comes.
  ASSERT_EQ(::listen(s, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  Configure(ntohs(a.sin_port));
  ReceiveControl quick;
  // A two-second stall limit must end the attempt well within the ten seconds checked below.
  quick.Pace.StallSec = 2;
  const auto t0 = std::chrono::steady_clock::now();
  const ReceiveOutcome r = ReceiveProgram("GÜZ", drive / "in", drive / "scratch", quick);
  EXPECT_NE(r.result, ReceiveResult::Received);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
  EXPECT_FALSE(fs::exists(drive / "in" / "GÜZ.zip"));
  ::close(s);
}

// The account's password crosses a network only over TLS: a plain server away from this
// machine is refused before the account is sent, unless DERSOVA_FTP_ALLOW_PLAIN=1 allows it
// knowingly, which the log then says at every transfer.
TEST_F(ReceiveTest, APlainServerElsewhereIsRefused) {
  const std::string other = OtherLocalAddress();
  if (other.empty()) GTEST_SKIP() << "this machine has no address but 127.0.0.1";
  const fs::path served = drive / "served";
  fs::create_directories(served);
  const fs::path folder = gen::GenerateCompanion(drive / "Ordema" / "Planokart", gen::CompanionPlan{});
  TIOObj io(drive);
  io.OpenTerm();
  ASSERT_TRUE(PackCompanionProgram(io, 1));
  fs::copy_file(folder / "planokart.zip", served / "prGUZ.zip");
  FtpServer server(served, other);
  ASSERT_GT(server.Port(), 0) << "pyftpdlib did not start";
  Configure(server.Port(), other);
  fs::create_directories(drive / "log");
  LogStart("dersova-test", "1.0.0.0", drive / "log");
  // The log is searched for the UTF-16LE bytes of the switch's name.
  const std::string allowed = Utf8ToUtf16Le("DERSOVA_FTP_ALLOW_PLAIN=1");
  const auto logMentions = [&] {
    // Flushes the log before reading it, so a line just written is seen.
    LogFlush();
    std::error_code ec;
    return fs::exists(LogFilePath(), ec) && ReadWholeFile(LogFilePath()).find(allowed) != std::string::npos;
  };

  // Without the switch, a plain server at a non-loopback address is refused: nothing is stored and
  // the log does not name the switch.
  ReceiveOutcome r = ReceiveProgram("GUZ", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::ConnectFailed);
  EXPECT_EQ(r.message, std::string(" Dosya Alınamadı\n") + kFtpNeedsTlsText);
  EXPECT_FALSE(fs::exists(drive / "in" / "GUZ.zip"));
  EXPECT_FALSE(logMentions());

  ::setenv("DERSOVA_FTP_ALLOW_PLAIN", "1", 1);
  // With DERSOVA_FTP_ALLOW_PLAIN=1 the same server is used, and the log records the switch.
  r = ReceiveProgram("GUZ", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::Received) << r.message;
  EXPECT_TRUE(logMentions());
}

TEST_F(ReceiveTest, NothingConfiguredOrABadNameTriesNothing) {
  // With no URL set, the message names DERSOVA_FTP_URL.
  ReceiveOutcome r = ReceiveProgram("GÜZ", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::NotConfigured);
  EXPECT_NE(r.message.find("DERSOVA_FTP_URL"), std::string::npos);
  Configure(FreePort());
  // A name that leads out of the folder is refused before anything happens, so not even the target
  // folder is created.
  r = ReceiveProgram("../../etc/x", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::BadName);
  EXPECT_FALSE(fs::exists(drive / "in"));
}

}  // namespace
}  // namespace dersova::schedtest
