// dersova-cli: the term's data from a script, without a window.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLock.h"
#include "cli/CommandLog.h"
#include "cli/Commands.h"
#include "cli/Usage.h"
#include "store/FileIo.h"
#include "store/InstanceLock.h"
#include "store/TermStore.h"

namespace {

namespace fs = std::filesystem;

// The lists are read in the data files' own pages (MapRecords). When such a page cannot be
// read any more (the file was cut short by someone else, or the disk or network share
// failed), the kernel raises SIGBUS: say so and stop as a killed run would; a save in
// progress is finished or undone at the next start.
extern "C" void OnBusError(int) {
  static const char kMessage[] =
      "HATA: Bir veri dosyası komut onu okurken okunamaz oldu (başka bir yerden kısaltıldı ya da disk veya ağ "
      "bağlantısı hata verdi); komut durduruldu. Yarım kalan bir kayıt, programın ya da bir komutun bir sonraki "
      "açılışında tamamlanır ya da geri alınır.\n";
  [[maybe_unused]] const ssize_t n = ::write(2, kMessage, sizeof kMessage - 1);
  ::_exit(1);
}

int Usage() {
  dersova::cli::PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  struct sigaction bus {};
  bus.sa_handler = OnBusError;
  ::sigaction(SIGBUS, &bus, nullptr);
  if (const int rc = dersova::cli::HelpOrVersion(argc, argv); rc >= 0) return rc;
  std::optional<std::string> drive;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--drive") {
      if (i + 1 >= argc) return Usage();
      drive = argv[++i];
      if (drive->empty()) return Usage();  // not a silent fall-back to the home folder
    } else if (a.rfind("--drive=", 0) == 0) {
      drive = a.substr(8);
      if (drive->empty()) return Usage();
    } else if (args.empty() && (a == "--quiet" || a == "-q")) {
      dersova::cli::SetQuiet(true);  // a global option: only before the command
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return Usage();
  // An empty DERSOVA_DRIVE is a mistake in a script, not a wish for the home folder.
  if (const char* env = std::getenv("DERSOVA_DRIVE"); !drive && env && !*env) return Usage();
  const dersova::cli::Command* command = dersova::cli::FindCommand(args[0]);
  if (!command) {
    std::fprintf(stderr, "Bilinmeyen komut: %s\n", args[0].c_str());
    return Usage();
  }
  if (dersova::cli::AsksForHelp(args)) {  // before anything touches the data root
    dersova::cli::PrintCommandHelp(stdout, *command, args);
    return 0;
  }
  // Folders in the outputs are absolute even for a relative --drive: a script reads them
  // from another working folder.
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::absolute(dersova::ResolveDriveRoot(drive), ec).lexically_normal();
  const bool logged = command->writes || command->logged;
  std::string failure;
  int rc = 1;
  try {
    dersova::TIOObj io(ec ? dersova::ResolveDriveRoot(drive) : root);
    // Reading commands change nothing on disk; no command but init makes a data root.
    io.Mode = command->writes ? dersova::OpenMode::Existing : dersova::OpenMode::ReadOnly;
    io.HistorySource = "dersova-cli " + command->name;
    // A command that writes never runs beside the window: the window would save its own
    // state over the command's at close. Another command is waited for; readers share the
    // lock. The lock lives in the data root, so no command makes a data root for it, except init.
    if (command->name == "init") dersova::CreateFolders(io.DataRoot, ec);
    dersova::cli::CommandLock lock(io, args[0]);
    // A data root closed to this account is refused by the lock, naming whose it is.
    const bool rootThere = fs::is_directory(io.DataRoot, ec) || ec == std::errc::permission_denied;
    if (rootThere &&
        !lock.Hold(command->writes ? dersova::LockUse::Exclusive : dersova::LockUse::Shared)) {
      std::fprintf(stderr, "HATA: %s\n", lock.Refusal().c_str());
      if (logged) dersova::cli::LogCommand(io.DataRoot, args, 1, lock.Refusal());
      return 1;
    }
    dersova::cli::SetRunningCommandLock(&lock);
    try {
      rc = dersova::cli::Run(io, args, std::cout);
    } catch (const std::exception& e) {
      failure = e.what();
      std::fprintf(stderr, "HATA: %s\n", e.what());
      rc = 1;
    }
    std::cout.flush();
    for (const std::string& note : io.LoadNotes) std::fprintf(stderr, "UYARI: %s\n", note.c_str());
    if (logged && rc != 2) dersova::cli::LogCommand(io.DataRoot, args, rc, failure);
    return rc;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 1;
  }
}
