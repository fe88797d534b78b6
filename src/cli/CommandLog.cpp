#include "cli/CommandLog.h"

#include <system_error>

#include "store/LogWriter.h"
#include "store/Text.h"

namespace dersova::cli {

std::string CommandLogText(const Args& args, int rc, const std::string& reason) {
  std::string text;
  for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
  text += rc == 0 ? ": tamamlandı" : ": başarısız (çıkış " + std::to_string(rc) + ")";
  if (rc != 0 && !reason.empty()) text += ": " + reason;
  return text;
}

void LogCommand(const std::filesystem::path& dataRoot, const Args& args, int rc, const std::string& reason) {
  std::error_code ec;
  if (args.empty() || !std::filesystem::is_directory(dataRoot, ec)) return;
  // The window's log name, so both write one file; the manager's destructor waits for the line.
  TMyLogManager log(LogOptions{"dersova", FileVersionText(), dataRoot, dataRoot});
  log.WriteLog(kCliLogSource, args[0], CommandLogText(args, rc, reason));
}

}  // namespace dersova::cli
