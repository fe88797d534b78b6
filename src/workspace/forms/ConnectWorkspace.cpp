#include "workspace/forms/ConnectWorkspace.h"

#include "shell/forms/MainForm.h"
#include "workspace/forms/PuantageForm.h"

namespace dersova {

TPuantageForm* ConnectWorkspace(TMainForm& main, Engine& engine) {
  auto* form = new TPuantageForm(engine, &main);
  main.Actions["tilePuantaj"] = [&main, form] {
    // Only with teachers and a pay month to work on.
    if (main.Store().Teachers.Empty() || main.Store().CurrentMonthNo <= 0) return;
    main.RunModal([form] { return form->Open(); });
  };
  return form;
}

}  // namespace dersova
