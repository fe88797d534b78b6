// backup and restore of the open term's data files.
#include <cstdio>

#include "backup/Backup.h"
#include "cli/Commands.h"

namespace dersova::cli {

namespace {

int BackupCommand(TIOObj& io, const Args& args, std::ostream&) {
  // One function serves both commands, chosen by the registered name in args[0]; only restore
  // accepts --other-year, so backup given it is a usage error.
  const bool restore = args[0] == "restore";
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, restore ? std::set<std::string>{"--other-year"} : std::set<std::string>{});
  if (!p.ok || p.positional[0].empty()) return UsageOf(args[0]);
  const fs::path archive = p.positional[0];
  // The backup copies the files as they are: checked whole, not read into records.
  io.TeacherRecordsWanted = restore;
  io.OpenTerm();
  if (!restore) {
    BackupTermTo(io, archive);
    Say() << "Veriler yedeklendi: " << archive.string() << "\n";
    return 0;
  }
  try {
    // The current data are kept first under a name from PreRestoreBackupNameNow; the returned path
    // of that copy is what KeptBeforeRestoreText reports.
    const fs::path kept = RestoreTermKeepingCurrent(io, archive, PreRestoreBackupNameNow(), p.Has("--other-year"));
    Say() << "Veriler geri yüklendi: " << archive.string() << "\n" << KeptBeforeRestoreText(kept) << "\n";
  } catch (const OtherYearError& e) {
    std::fprintf(stderr, "HATA: %s\nBaşka bir yılın yedeğini geri yüklemek için komutu --other-year ile verin.\n",
                 e.what());
    return 1;
  }
  return 0;
}

// backup is registered as not writing but logged (the sixth field), so it can run beside the
// window yet leaves its line in the log; restore is registered as writing.
const Registrar kBackup({"backup", "DOSYA", "açık dönemin verilerini DOSYA'ya yedekler", false, BackupCommand,
                          true});
const Registrar kRestore({"restore", "DOSYA [--other-year]",
                          "açık dönemin verilerini DOSYA'daki yedekten geri yükler (önce şimdikileri yedekler)", true,
                          BackupCommand});

}  // namespace

}  // namespace dersova::cli
