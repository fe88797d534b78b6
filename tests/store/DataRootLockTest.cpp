// The lock of a data root lives in the data root: every program that uses the data sees it,
// whoever runs it and whatever its environment (cron has no XDG_RUNTIME_DIR).
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "TestUtil.h"
#include "store/InstanceLock.h"
#include "store/Lists.h"
#include "store/TermStore.h"

using namespace dersova;
using dersova::test::Slurp;
using dersova::test::TempDir;

namespace {

using dersova::test::ShellRun;
ShellRun Shell(const std::string& cmd) { return dersova::test::RunShell(cmd); }

const std::string kBin = DERSOVA_BINARY_DIR;

void GenTerm(const fs::path& drive) {
  ASSERT_EQ(std::system((kBin + "/gen_term --teachers 2 --drive '" + drive.string() + "' >/dev/null").c_str()), 0);
}

// Waits until a window holds the data root's lock; its process id, or 0.
pid_t WaitForWindow(const fs::path& dataRoot, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    DataRootLock probe(dataRoot);
    if (probe.Holder() == LockHolder::Window) {
      const std::string text = Slurp(DataRootLock::PathFor(dataRoot));
      return static_cast<pid_t>(std::atol(text.c_str() + 7));  // "window <pid> ..."
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// Starts the window under Xvfb at the screen size of the users' machines.
pid_t StartWindow(const fs::path& drive) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const std::string app = kBin + "/src/app/dersova";
    ::execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1366x768x24", app.c_str(), "--drive",
             drive.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

void StopWindow(pid_t window, pid_t wrapper) {
  if (window > 0) ::kill(window, SIGKILL);  // the system releases the lock however it ends
  int st;
  ::waitpid(wrapper, &st, 0);
}

}  // namespace

TEST(DataRootLock, TheLockFileIsInTheDataRootAndNamesItsHolder) {
  TempDir dir;
  const fs::path root = dir.path() / "Ordema" / "Dersova";
  fs::create_directories(root);
  DataRootLock window(root), other(root);
  ASSERT_TRUE(window.TryTake(LockHolder::Window));
  EXPECT_EQ(DataRootLock::PathFor(root), root / "dersova.lock");
  EXPECT_FALSE(other.TryTake(LockHolder::Command));
  EXPECT_EQ(other.OpenError(), 0);
  EXPECT_EQ(other.Holder(), LockHolder::Window);
  const std::string who = other.HolderText();
  EXPECT_NE(who.find("pencere"), std::string::npos) << who;
  EXPECT_NE(who.find(std::to_string(::getpid())), std::string::npos) << who;
  // Another data root has its own lock.
  TempDir dir2;
  fs::create_directories(dir2.path() / "Ordema" / "Dersova");
  DataRootLock second(dir2.path() / "Ordema" / "Dersova");
  EXPECT_TRUE(second.TryTake(LockHolder::Window));
}

// The real window under Xvfb: a writing command from an environment without
// XDG_RUNTIME_DIR (cron) or with another one (another user's session) is refused, a second
// window on the same data root says who holds it, and a window on another data root runs.
TEST(DataRootLock, TheWindowIsSeenByEveryCommand) {
  if (!fs::exists(kBin + "/src/app/dersova") || std::system("command -v xvfb-run >/dev/null") != 0)
    GTEST_SKIP() << "the window or xvfb-run is not there";
  TempDir a, b, runtime;
  GenTerm(a.path());
  TIOObj io(a.path());
  const std::string cli = kBin + "/dersova-cli --drive '" + a.path().string() + "' ";
  const pid_t wrapperA = StartWindow(a.path());
  const pid_t windowA = WaitForWindow(io.DataRoot, 60);
  ASSERT_GT(windowA, 0) << "the window did not start";

  for (const std::string& env : {std::string("env -u XDG_RUNTIME_DIR "),
                                 "env XDG_RUNTIME_DIR='" + runtime.path().string() + "' "}) {
    SCOPED_TRACE(env);
    const ShellRun r = Shell(env + cli + "term-add 2031");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("Dersova penceresi"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::to_string(windowA)), std::string::npos) << r.err;  // who holds it
  }
  EXPECT_EQ(Shell("env -u XDG_RUNTIME_DIR " + cli + "info").rc, 0);  // reading runs beside it

  const ShellRun second = Shell("timeout 15 xvfb-run -a '" + kBin + "/src/app/dersova' --drive '" + a.path().string() + "'");
  EXPECT_NE(second.err.find("zaten açık"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find(std::to_string(windowA)), std::string::npos) << second.err;

  const pid_t wrapperB = StartWindow(b.path());
  const pid_t windowB = WaitForWindow(b.path() / "Ordema" / "Dersova", 60);
  EXPECT_GT(windowB, 0) << "a window on another data root did not start";
  EXPECT_EQ(DataRootLock(io.DataRoot).Holder(), LockHolder::Window);
  StopWindow(windowB, wrapperB);
  StopWindow(windowA, wrapperA);

  // The window is gone: the same command runs.
  EXPECT_EQ(Shell("env -u XDG_RUNTIME_DIR " + cli + "term-add 2031").rc, 0);
}

// Readers share the lock and never wait for each other; a writer or the window is kept out
// while they read, and every refusal names who really holds it, from the lock's own record.
TEST(DataRootLock, ReadersShareItAndEveryRefusalNamesTheRealHolder) {
  TempDir dir;
  const fs::path root = dir.path() / "Ordema" / "Dersova";
  fs::create_directories(root);
  // A window that was killed left its line behind; it holds nothing any more.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  WriteFileAtomic(DataRootLock::PathFor(root), "window " + std::to_string(gone) + " ali " + host + "\n");

  DataRootLock info(root, "info"), exportLock(root, "export"), writer(root, "resave"), window(root);
  ASSERT_TRUE(info.TryTake(LockHolder::Command, LockUse::Shared));
  ASSERT_TRUE(exportLock.TryTake(LockHolder::Command, LockUse::Shared));
  EXPECT_FALSE(writer.TryTake(LockHolder::Command));
  EXPECT_FALSE(window.TryTake(LockHolder::Window));
  EXPECT_EQ(writer.Holder(), LockHolder::Command);
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const DataRootLock& refused;
    LockHolder as;
    const char* says;
    const char* never;
  } cases[] = {
      {writer, LockHolder::Command, "başka bir komut kullanıyor", "Dersova penceresi"},
      {window, LockHolder::Window, "bir komut kullanıyor", "zaten açık"},
  };
  for (const Case& c : cases) {
    const std::string text = c.refused.RefusalText(c.as);
    SCOPED_TRACE(text);
    EXPECT_NE(text.find(c.says), std::string::npos);
    EXPECT_EQ(text.find(c.never), std::string::npos);
    EXPECT_NE(text.find("komut info (kullanıcı "), std::string::npos);
    EXPECT_NE(text.find("komut export (kullanıcı "), std::string::npos);
    EXPECT_NE(text.find("süreç " + pid), std::string::npos);
    EXPECT_EQ(text.find("pencere"), std::string::npos);  // the dead window's line
  }

  // The readers are done: the writer takes it, and its line alone names the holder.
  info.Release();
  exportLock.Release();
  ASSERT_TRUE(writer.TryTake(LockHolder::Command));
  DataRootLock late(root, "net-list");
  EXPECT_FALSE(late.TryTake(LockHolder::Command, LockUse::Shared));
  EXPECT_EQ(late.HolderText(), "komut resave (kullanıcı " + std::string(::getpwuid(::geteuid())->pw_name) +
                                   ", süreç " + pid + ", makine " + host + ")");
  // An exclusive holder that recovered becomes a reader; others read beside it, the window
  // still waits and then says a command holds it, never that a window does.
  ASSERT_TRUE(writer.Share());
  EXPECT_TRUE(late.TryTake(LockHolder::Command, LockUse::Shared));
  EXPECT_FALSE(window.TryTake(LockHolder::Window));
  EXPECT_EQ(window.Holder(), LockHolder::Command);
  EXPECT_NE(window.HolderText().find("komut net-list"), std::string::npos) << window.HolderText();
  writer.Release();
  late.Release();
  EXPECT_TRUE(window.TryTake(LockHolder::Window));
  EXPECT_EQ(DataRootLock(root).RefusalText(LockHolder::Command).find(kWindowRunsText), 0u);
}

// A reading command waits for a writing command, so that it reads what the writer wrote,
// whole; it never waits for the window.
TEST(DataRootLock, AReaderWaitsForAWritingCommand) {
  TempDir drive;
  GenTerm(drive.path());
  TIOObj io(drive.path());
  io.Mode = OpenMode::Existing;
  DataRootLock writer(io.DataRoot, "import-teachers");
  ASSERT_TRUE(writer.TryTake(LockHolder::Command));
  const fs::path out = drive.path() / "teachers.json";
  const std::string cmd = "'" + kBin + "/dersova-cli' --drive '" + drive.path().string() + "' teachers >'" +
                          out.string() + "' 2>/dev/null";
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The writer's work, done while the reader has started.
  io.OpenTerm();
  TeacherType t{};
  NewRecord(io.Teachers, t);
  t.Name.Set("YAZANDAN SONRA");
  io.Teachers.AddRecord(t);
  io.SaveAll();
  writer.Release();
  int status = 0;
  ::waitpid(reader, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(Slurp(out).find("YAZANDAN SONRA"), std::string::npos) << Slurp(out);
}

namespace {

// A server that takes connections and never answers (a stalled or dripping one).
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("the silent server did not start");
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    Hang();
    ::close(fd_);
  }
  int Port() const { return port_; }
  // Waits until a client has connected (at most a minute, so a broken command cannot hang
  // the test); false when none did.
  bool WaitForClient() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 60000) != 1) return false;
    client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
  }
  // Closes the connection: the client's request fails.
  void Hang() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

 private:
  int fd_ = -1, client_ = -1, port_ = 0;
};

std::string RandomText(size_t n) {
  static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device rd;
  std::string s(n, 'A');
  for (char& c : s) c = chars[rd() % 36];
  return s;
}

}  // namespace

// A net command holds no lock while it waits for the server: a server that never answers
// keeps neither the window nor a writing command out.
TEST(DataRootLock, NetCommandsLetItGoWhileTheyWaitForTheServer) {
  TempDir drive;
  GenTerm(drive.path());
  const fs::path dataRoot = drive.path() / "Ordema" / "Dersova";
  for (const char* args : {"net-list", "net-backup GECE01 --yes", "net-restore GECE01 --yes", "net-delete GECE01 --yes"}) {
    SCOPED_TRACE(args);
    SilentServer server;
    const std::string cmd = "env -i PATH=\"$PATH\" HOME='" + drive.path().string() +
                            "' DERSOVA_S3_ENDPOINT=http://127.0.0.1:" + std::to_string(server.Port()) +
                            " DERSOVA_S3_ACCESS_KEY_ID=AKIA" + RandomText(16) + " DERSOVA_S3_SECRET_ACCESS_KEY=" +
                            RandomText(40) + " DERSOVA_BACKUP_PASSPHRASE=" + RandomText(12) + " '" + kBin +
                            "/dersova-cli' --drive '" + drive.path().string() + "' " + args + " >/dev/null 2>&1";
    const pid_t command = ::fork();
    if (command == 0) {
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(server.WaitForClient());
    {
      DataRootLock window(dataRoot);
      EXPECT_TRUE(window.TryTake(LockHolder::Window)) << window.HolderText();
    }
    server.Hang();
    int status = 0;
    ::waitpid(command, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  }
}

// Another account: a lock it may read still locks and names its holder; one closed to this
// account names whose it is and which of that account's programs holds it, never "Permission
// denied". The second account is the system's "nobody", so nothing is made or left behind.
TEST(DataRootLock, AnotherAccountsLockIsNamedNotPermissionDenied) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody || std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "running a command as a second account needs root, the account nobody and setpriv";
  TempDir drive;
  GenTerm(drive.path());
  fs::permissions(drive.path(), fs::perms(0755));
  const fs::path dataRoot = drive.path() / "Ordema" / "Dersova";
  const fs::path lockFile = DataRootLock::PathFor(dataRoot);
  const std::string asNobody = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" +
                               std::to_string(nobody->pw_gid) + " --clear-groups env -i PATH=\"$PATH\" '" + kBin +
                               "/dersova-cli' --drive '" + drive.path().string() + "' ";
  const std::string self = "süreç " + std::to_string(::getpid());
  DataRootLock window(dataRoot);
  ASSERT_TRUE(window.TryTake(LockHolder::Window));

  // Private, as this version makes it: nobody cannot even look in.
  for (const char* args : {"resave", "info"}) {
    const ShellRun r = Shell(asNobody + args);
    EXPECT_EQ(r.rc, 1) << args;
    EXPECT_NE(r.err.find("başka bir kullanıcıya (root) ait ve ona özel"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Permission denied"), std::string::npos) << r.err;
  }

  // Folders an older version left open to all: a lock file of 0644 locks for nobody too,
  // and its record names the window; one of 0600 is found in the system's table of locks.
  for (const fs::path& folder : {drive.path() / "Ordema", dataRoot}) fs::permissions(folder, fs::perms(0755));
  fs::permissions(lockFile, fs::perms(0644));
  ShellRun r = Shell(asNobody + "resave");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("Dersova penceresi"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("pencere (kullanıcı root, " + self), std::string::npos) << r.err;

  fs::permissions(lockFile, fs::perms(0600));
  r = Shell(asNobody + "resave");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("başka bir kullanıcının programı kullanıyor"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(kullanıcı root, " + self), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Permission denied"), std::string::npos) << r.err;
  window.Release();
  r = Shell(asNobody + "resave");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("başka bir kullanıcıya (root) ait ve ona özel"), std::string::npos) << r.err;
}
