// "Netten Al" against a real FTP server (pyftpdlib on 127.0.0.1, started here).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "../../tools/CompanionGen.h"
#include "Fixture.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ReceiveProgram.h"

namespace dersova::schedtest {
namespace {

// A port nothing listens on: bound, then closed.
int FreePort() {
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

class FtpServer {
 public:
  explicit FtpServer(const fs::path& root) {
    const std::string script =
        "import sys\n"
        "from pyftpdlib.authorizers import DummyAuthorizer\n"
        "from pyftpdlib.handlers import FTPHandler\n"
        "from pyftpdlib.servers import FTPServer\n"
        "import logging; logging.disable(logging.CRITICAL)\n"
        "a = DummyAuthorizer(); a.add_user('okul', 'gizli-parola', sys.argv[1], perm='elr')\n"
        "h = FTPHandler; h.authorizer = a; h.encoding = 'utf-8'\n"
        "s = FTPServer(('127.0.0.1', 0), h)\n"
        "print(s.address[1], flush=True)\n"
        "s.serve_forever()\n";
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execl("/usr/bin/python3", "python3", "-c", script.c_str(), root.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    std::FILE* in = ::fdopen(fds[0], "r");
    if (in && std::fscanf(in, "%d", &port_) != 1) port_ = 0;
    if (in) std::fclose(in);
  }
  ~FtpServer() {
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

class ReceiveTest : public DriveTest {
 protected:
  void SetUp() override {
    ::unsetenv("DERSOVA_FTP_URL");
    ::setenv("XDG_CONFIG_HOME", (drive / "config").c_str(), 1);  // no settings file of the machine
  }
  void TearDown() override {
    for (const char* k : {"DERSOVA_FTP_URL", "DERSOVA_FTP_USER", "DERSOVA_FTP_PASSWORD", "XDG_CONFIG_HOME"})
      ::unsetenv(k);
  }
  void Configure(int port) {
    ::setenv("DERSOVA_FTP_URL", ("ftp://127.0.0.1:" + std::to_string(port) + "/").c_str(), 1);
    ::setenv("DERSOVA_FTP_USER", "okul", 1);
    ::setenv("DERSOVA_FTP_PASSWORD", "gizli-parola", 1);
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
  fs::copy_file(folder / "planokart.zip", served / "prGÜZ2025.zip");
  WriteFileAtomic(served / "prBOZUK.zip", std::string("not an archive"));

  FtpServer server(served);
  ASSERT_GT(server.Port(), 0) << "pyftpdlib did not start";
  Configure(server.Port());
  const fs::path target = drive / "in";
  const fs::path scratch = drive / "scratch";

  ReceiveOutcome r = ReceiveProgram("GÜZ2025", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::Received);
  EXPECT_EQ(r.message, " Dosya Alındı");
  EXPECT_EQ(ReadWholeFile(target / "GÜZ2025.zip"), ReadWholeFile(folder / "planokart.zip"));

  r = ReceiveProgram("YOK", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::TransferFailed);
  EXPECT_EQ(r.message, "Dosya Alınamadı");
  EXPECT_FALSE(fs::exists(target / "YOK.zip"));

  // A transfer that is not an archive is not kept, and an older good file stays.
  WriteFileAtomic(target / "BOZUK.zip", std::string("older"));
  r = ReceiveProgram("BOZUK", target, scratch);
  EXPECT_EQ(r.message, "Dosya Alınamadı");
  EXPECT_EQ(ReadWholeFile(target / "BOZUK.zip"), "older");

  Configure(FreePort());
  r = ReceiveProgram("GÜZ2025", target, scratch);
  EXPECT_EQ(r.result, ReceiveResult::ConnectFailed);
  EXPECT_EQ(r.message, " Dosya Alınamadı");
}

TEST_F(ReceiveTest, NothingConfiguredOrABadNameTriesNothing) {
  ReceiveOutcome r = ReceiveProgram("GÜZ", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::NotConfigured);
  EXPECT_NE(r.message.find("DERSOVA_FTP_URL"), std::string::npos);
  Configure(FreePort());
  r = ReceiveProgram("../../etc/x", drive / "in", drive / "scratch");
  EXPECT_EQ(r.result, ReceiveResult::BadName);
  EXPECT_FALSE(fs::exists(drive / "in"));
}

}  // namespace
}  // namespace dersova::schedtest
