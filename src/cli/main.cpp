// dersova-cli: the term's data from a script, without a window.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Usage.h"
#include "store/FileIo.h"
#include "store/InstanceLock.h"
#include "store/TermStore.h"

namespace {

namespace fs = std::filesystem;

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
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) return Usage();
  // An empty DERSOVA_DRIVE is a mistake in a script, not a wish for the home folder.
  if (const char* env = std::getenv("DERSOVA_DRIVE"); !drive && env && !*env) return Usage();
  using dersova::LockHolder;
  const dersova::cli::Command* command = dersova::cli::FindCommand(args[0]);
  if (!command) {
    std::fprintf(stderr, "Bilinmeyen komut: %s\n", args[0].c_str());
    return Usage();
  }
  try {
    dersova::TIOObj io(dersova::ResolveDriveRoot(drive));
    // Reading commands change nothing on disk; no command but init makes a data root.
    io.Mode = command->writes ? dersova::OpenMode::Existing : dersova::OpenMode::ReadOnly;
    // A command that writes never runs beside the window: the window would save its own
    // state over the command's at close. Another command is waited for. The lock lives in
    // the data root, so no command makes a data root for it, except init.
    std::error_code ec;
    if (command->name == "init") fs::create_directories(io.DataRoot, ec);
    const bool rootExists = fs::is_directory(io.DataRoot, ec);
    dersova::DataRootLock lock(io.DataRoot);
    if (command->writes && rootExists && !lock.TryTake(LockHolder::Command)) {
      if (lock.OpenError() != 0)
        throw dersova::MakeIoError("Veri klasörünün kilit dosyası açılamadı, hiçbir şey yazılmadı",
                                   dersova::DataRootLock::PathFor(io.DataRoot).string(), lock.OpenError());
      if (lock.Holder() == LockHolder::Window || !lock.Take(LockHolder::Command, 120000)) {
        std::fprintf(stderr, "HATA: %s Kilidi tutan: %s.\n", dersova::kWindowRunsText, lock.HolderText().c_str());
        return 1;
      }
    } else if (!command->writes && rootExists) {
      // A reader only recovers when no one else writes; where locks do not work it only reads.
      try {
        lock.TryTake(LockHolder::Command);
      } catch (const dersova::LockUnsupportedError&) {
      }
    }
    if (lock.Held())
      for (const std::string& line : io.RecoverAtStart()) std::fprintf(stderr, "UYARI: %s\n", line.c_str());
    const int rc = dersova::cli::Run(io, args, std::cout);
    for (const std::string& note : io.LoadNotes) std::fprintf(stderr, "UYARI: %s\n", note.c_str());
    return rc;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 1;
  }
}
