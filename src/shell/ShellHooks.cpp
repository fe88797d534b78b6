#include "shell/ShellHooks.h"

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
  // Not connected yet: daily backup and temp-file cleanup. Empty hooks are skipped.
  return h;
}

}  // namespace dersova
