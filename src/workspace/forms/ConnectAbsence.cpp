/*
 * Creates the absence form once and binds the main window's absence tile to open it modally, doing
 * nothing while there are no teachers.
 */
#include "workspace/forms/ConnectAbsence.h"

#include "shell/forms/MainForm.h"
#include "workspace/forms/DevamForm.h"

namespace dersova {

TDevamForm* ConnectAbsence(TMainForm& main, Engine& engine) {
  auto* form = new TDevamForm(engine, &main);
  main.Actions["tileDevamsizlik"] = [&main, form] {
    if (main.Store().Teachers.Empty()) return;
    main.RunModal([form] { return form->Open(); });
  };
  return form;
}

}  // namespace dersova
