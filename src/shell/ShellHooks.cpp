/*
 * Builds the program's set of shell hooks, each a lambda that hands the open term store to the
 * routine of the subsystem that owns that step.
 */
#include "shell/ShellHooks.h"

#include "backup/Backup.h"
#include "backup/NetBackup.h"
#include "engine/Engine.h"
#include "engine/Holidays.h"
#include "engine/PaySettings.h"

namespace dersova {

ShellHooks MakeShellHooks() {
  ShellHooks h;
  h.NormaliseSumDay = [](TIOObj& io) { NormaliseSumDay(io.Options); };
  // The holiday converter works through an Engine over the store, and both live only for this one
  // call.
  h.ConvertOldHolidays = [](TIOObj& io) {
    Engine engine(io);
    THolidayObj(engine).ConvertOldHolidays();
  };
  h.DailyBackup = [](TIOObj& io) { DailyBackup(io); };
  h.DeleteTempFiles = [](TIOObj& io) { DeleteTempFiles(io); };
  return h;
}

}  // namespace dersova
