// The lock of a data root lives in the data root: every program that uses the data sees it,
// whoever runs it and whatever its environment (cron has no XDG_RUNTIME_DIR).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "TestUtil.h"
#include "store/InstanceLock.h"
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
