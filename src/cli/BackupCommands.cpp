#include "cli/BackupCommands.h"

#include <cstdio>

#include "backup/Backup.h"

namespace dersova::cli {

int BackupCommand(TIOObj& io, const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() != 2 || args[1].empty()) {
    std::fprintf(stderr,
                 "Kullanım: dersova-cli [--drive KLASÖR] backup DOSYA\n"
                 "          dersova-cli [--drive KLASÖR] restore DOSYA\n");
    return 2;
  }
  const fs::path archive = args[1];
  io.OpenTerm();
  if (args[0] == "backup") {
    BackupTermTo(io, archive);
    out << "Veriler yedeklendi: " << archive.string() << "\n";
  } else {
    RestoreTerm(io, archive);
    out << "Veriler geri yüklendi: " << archive.string() << "\n";
  }
  return 0;
}

}  // namespace dersova::cli
