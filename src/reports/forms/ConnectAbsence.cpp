/*
 * Creates the absence window and its two book dialogs once, with the dialogs as children of that
 * window. It then binds the window's book actions and the main tile's action to them.
 */
#include "reports/forms/ConnectAbsence.h"

#include "reports/forms/AbsenceBookForms.h"
#include "widgets/FormHost.h"
#include "workspace/forms/DevamForm.h"

namespace dersova {

TDevamForm* ConnectAbsence(TFormHost& main, Engine& engine) {
  auto* form = new TDevamForm(engine, &main);
  auto* monthly = new TDevamsizlikDefteriForm(engine, form);
  auto* yearly = new TYillikDevamsizlikForm(engine, form);
  // The QWidget argument is ignored; each book dialog opens with the window as its parent.
  form->MonthlyBookAction = [monthly](QWidget*, int date) { monthly->Open(date); };
  form->YearlyBookAction = [yearly](QWidget*, int teacher) { yearly->Open(teacher); };
  main.Actions["tileDevamsizlik"] = [&main, form] {
    if (main.Store().Teachers.Empty()) return;
    main.RunModal([form] { return form->Open(); });
  };
  return form;
}

}  // namespace dersova
