// backup and restore of the open term's data files.
#include <cstdio>

#include "backup/Backup.h"
#include "cli/Commands.h"

namespace dersova::cli {

namespace {

int BackupCommand(TIOObj& io, const Args& args, std::ostream&) {
  const ParsedArgs p = ParseArgs(args, 1, 1, {}, {});
  if (!p.ok || p.positional[0].empty()) return UsageOf(args[0]);
  const fs::path archive = p.positional[0];
  io.OpenTerm();
  if (args[0] == "backup") {
    BackupTermTo(io, archive);
    Say() << "Veriler yedeklendi: " << archive.string() << "\n";
  } else {
    RestoreTerm(io, archive);
    Say() << "Veriler geri yüklendi: " << archive.string() << "\n";
  }
  return 0;
}

const Registrar kBackup({"backup", "DOSYA", "açık dönemin verilerini DOSYA'ya yedekler", false, BackupCommand,
                          true});
const Registrar kRestore({"restore", "DOSYA", "açık dönemin verilerini DOSYA'daki yedekten geri yükler", true,
                          BackupCommand});

}  // namespace

}  // namespace dersova::cli
