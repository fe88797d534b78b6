#pragma once
// Steps of start, activation and closing that other subsystems own. The shell
// calls them through these hooks; MakeShellHooks is the one place that connects them.
#include <functional>

#include "store/TermStore.h"

namespace dersova {

struct ShellHooks {
  // Activation: pay definitions summed per day are reset when definition 1 says so.
  std::function<void(TIOObj&)> NormaliseSumDay;
  // Activation: holidays kept in the old form are converted; called only while the holiday list is empty.
  std::function<void(TIOObj&)> ConvertOldHolidays;
  // Closing: the daily backup of the open term into its "yedekler" folder.
  std::function<void(TIOObj&)> DailyBackup;
  // Main window creation: temporary files of the net backup are removed.
  std::function<void(TIOObj&)> DeleteTempFiles;
};

// The hooks of the finished program.
ShellHooks MakeShellHooks();

}  // namespace dersova
