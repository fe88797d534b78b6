#include "shell/ShellHooks.h"

#include "backup/Backup.h"
#include "engine/Engine.h"
#include "engine/Holidays.h"
#include "engine/PaySettings.h"

namespace dersova {

ShellHooks MakeShellHooks() {
  ShellHooks h;
  h.NormaliseSumDay = [](TIOObj& io) { NormaliseSumDay(io.Options); };
  h.ConvertOldHolidays = [](TIOObj& io) {
    Engine engine(io);
    THolidayObj(engine).ConvertOldHolidays();
  };
  h.DailyBackup = [](TIOObj& io) { DailyBackup(io); };
  // Not connected yet: temp-file cleanup (net backup). Empty hooks are skipped.
  return h;
}

}  // namespace dersova
