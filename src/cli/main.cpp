// dersova-cli: the term's data from a script, without a window.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLog.h"
#include "cli/Commands.h"
#include "cli/Usage.h"
#include "store/InstanceLock.h"
#include "store/TermStore.h"

namespace {

int Usage() {
  dersova::cli::PrintUsage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
  using dersova::LockHolder;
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
    // A command that writes never runs beside the window: the window would save its own
    // state over the command's at close. Another command is waited for.
    dersova::DataRootLock lock(io.DataRoot);
    if (command->writes && !lock.TryTake(LockHolder::Command)) {
      if (lock.Holder() == LockHolder::Window || !lock.Take(LockHolder::Command, 120000)) {
        std::fprintf(stderr, "HATA: %s\n", dersova::kWindowRunsText);
        if (logged) dersova::cli::LogCommand(io.DataRoot, args, 1, dersova::kWindowRunsText);
        return 1;
      }
    } else if (!command->writes) {
      lock.TryTake(LockHolder::Command);  // a reader only recovers when no one else writes
    }
    if (lock.Held())
      for (const std::string& line : io.RecoverAtStart()) std::fprintf(stderr, "UYARI: %s\n", line.c_str());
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
