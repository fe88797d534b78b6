#include "shell/ShellHooks.h"

namespace dersova {

void NormalisePayDefSumDay(TIOObj& io) {
  if (io.Options.PayDef(1).SumDay != 1) return;
  for (int f = 1; f <= kPayDefs; ++f) io.Options.PayDef(f).SumDay = 0;
}

ShellHooks MakeShellHooks() {
  ShellHooks h;
  h.NormaliseSumDay = NormalisePayDefSumDay;
  // Not connected yet: holiday conversion (engine), daily backup and temp-file
  // cleanup (backup). Empty hooks are skipped.
  return h;
}

}  // namespace dersova
