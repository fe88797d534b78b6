#include "workspace/forms/ConnectWorkspace.h"

#include "refdata/forms/PayCodeForms.h"
#include "widgets/FormHost.h"
#include "workspace/forms/PuantageForm.h"

namespace dersova {

TPuantageForm* ConnectWorkspace(TFormHost& main, Engine& engine) {
  auto* form = new TPuantageForm(engine, &main);
  main.Actions["tilePuantaj"] = [&main, form] {
    // Only with teachers and a pay month to work on.
    if (main.Store().Teachers.Empty() || main.Store().CurrentMonthNo <= 0) return;
    main.RunModal([form] { return form->Open(); });
  };
  // "Lisans - Yüksek Lisans - Doktora" opens the teacher's KBS form, which the reference
  // data's forms add to the host (ConnectRefdata, lower down: it cannot reach up here).
  form->Actions["btnKbs"] = [&main, form] {
    auto* kbs = main.findChild<TTeacherKbsForm*>();
    if (const int no = form->Ws().TeacherNo; kbs && no) kbs->Run(no);
  };
  return form;
}

}  // namespace dersova
