// Dersova: start-up. Log first, then the single-instance check, then the window.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "backup/forms/ConnectBackup.h"
#include "backup/forms/ConnectCloud.h"
#include "engine/Engine.h"
#include "shell/ShellHooks.h"
#include "widgets/AppEvents.h"
#include "shell/forms/MainForm.h"
#include "store/FileIo.h"
#include "store/InstanceLock.h"
#include "store/LogWriter.h"
#include "store/TermStore.h"
#include "store/Text.h"
#include "widgets/Style.h"
#include "widgets/WarningDialog.h"
#include "refdata/forms/ConnectRefdata.h"
#include "reports/forms/ReportForms.h"
#include "shell/forms/ProgForms.h"
#include "schedule/forms/ConnectSchedule.h"
#include "reports/forms/ConnectAbsence.h"
#include "workspace/forms/ConnectPayForms.h"
#include "workspace/forms/ConnectWorkspace.h"

namespace fs = std::filesystem;
using namespace dersova;

namespace {

std::optional<std::string> DriveOption(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--drive") == 0) return std::string(argv[i + 1]);
  return std::nullopt;
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// Takes the data root's lock for the window; empty when it may run, else why not. A
// command is waited for (they are short, and let the lock go while they talk to the
// network); another window is not.
std::string TakeWindowLock(DataRootLock& lock) {
  try {
    if (lock.TryTake(LockHolder::Window)) return {};
    if (lock.OpenError() == 0 && lock.Holder() != LockHolder::Window && lock.Take(LockHolder::Window, 120000))
      return {};
    return lock.RefusalText(LockHolder::Window);
  } catch (const LockUnsupportedError& e) {
    return e.what();
  }
}

// A session logout or Ctrl+C closes the window normally, so the term is saved and the
// session mark cleared; the handler only writes a byte that the event loop reads.
int gSignalFds[2] = {-1, -1};

void OnTerminate(int) {
  const char b = 1;
  [[maybe_unused]] ssize_t n = ::write(gSignalFds[0], &b, 1);
}

void CloseOnTerminate(QWidget& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFds) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char b;
    [[maybe_unused]] ssize_t n = ::read(gSignalFds[1], &b, 1);
    window.close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

// VmRSS of /proc/self/status, for the start-up probe.
long ResidentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int rc = AppHelpOrVersion(argc, argv); rc >= 0) return rc;
  // The term's lists are mapped from its files: a file cut short under the window becomes
  // a message and a reload, not a crash.
  GuardMappedPages();
  const fs::path drive = ResolveDriveRoot(DriveOption(argc, argv));
  const fs::path dataRoot = drive / "Ordema" / "Dersova";
  LogStart("", FileVersionText(), ChooseLogFolder(ProgramFolder(), dataRoot), dataRoot);

  int rc = 0;
  {
    DersovaApplication app(argc, argv);
    app.setApplicationName("Dersova");
    // The installed menu icon, for desktops that show a window's own icon.
    app.setWindowIcon(QIcon::fromTheme("dersova"));
    ApplyDersovaStyle(app);
    LoadQtTurkish(app);

    // One window per data root, seen by every program that uses it: the lock lives in the
    // data root (made here on a first start). A second window on the same data root says
    // who holds it and ends; windows on different data roots run side by side.
    std::error_code ec;
    CreateFolders(dataRoot, ec);
    DataRootLock dataLock(dataRoot);
    if (const std::string refusal = TakeWindowLock(dataLock); !refusal.empty()) {
      std::fprintf(stderr, "%s\n", refusal.c_str());
      WriteLog("TMainForm", "FormCreate", refusal);
      ShowWarning(refusal);
      LogStop();
      return 0;
    }
    // What a crash interrupted is finished or undone and the program's leftovers go,
    // before anything reads the term.
    try {
      TIOObj startIo(drive);
      for (const std::string& line : startIo.RecoverAtStart()) WriteLog("TMainForm", "FormCreate", line);
    } catch (const std::exception& e) {
      WriteLog("TMainForm", "FormCreate", e.what());
    }

    ActionLogFilter actionLog;
    app.installEventFilter(&actionLog);

    TIOObj io(drive);
    Engine engine(io);
    TMainForm window(io, MakeShellHooks());
    TPuantageForm* workspace = ConnectWorkspace(window, engine);
    const PayForms pay = ConnectPayForms(window, *workspace, engine);
    const RefdataForms refdata = ConnectRefdata(window);
    JoinPayFormsWithRefdata(refdata, engine);
    ConnectReports(pay.View, refdata.teachers, engine);
    ConnectSchedule(window, engine, workspace, refdata.teachers);
    ConnectBackupForms(window);
    ConnectTermForms(window);
    ConnectAbsence(window, engine);
    ConnectCloud(window);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    CloseOnTerminate(window);
    // bench/gui/window_bench.cpp times the start from outside: with this set the program
    // says its resident memory once the term is loaded and the window painted, and ends
    // without saving (nothing was changed).
    const bool probeStart = !qEnvironmentVariableIsEmpty("DERSOVA_BENCH_EXIT_AFTER_START");
    QTimer::singleShot(0, &window, [&window, probeStart] {
      window.Activate();
      if (!probeStart) return;
      QApplication::processEvents();
      (void)window.grab();
      std::printf("%ld\n", ResidentKilobytes());
      std::fflush(stdout);
      std::_Exit(0);
    });
    rc = app.exec();
  }
  LogStop();
  return rc;
}
