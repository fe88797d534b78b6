#include "workspace/forms/ConnectWorkspace.h"

#include "refdata/forms/PayCodeForms.h"
#include "widgets/FormHost.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/PuantageForm.h"

namespace dersova {

TPuantageForm* ConnectWorkspace(TFormHost& main, Engine& engine) {
  auto* form = new TPuantageForm(engine, &main);
  main.Actions["tilePuantaj"] = [&main, form] {
    // Only with teachers and a pay month to work on; what is missing is said, and the
    // area that supplies it is offered (its action joins the host after this one).
    auto offer = [&main](const char* question, const char* area) {
      if (!AskWarning(question)) return;
      if (auto it = main.Actions.find(area); it != main.Actions.end() && it->second) it->second();
    };
    switch (WorkspaceNeeds(main.Store())) {
      case WorkspaceNeed::Teachers: return offer(kNeedTeachersQuestion, "tileOgretmenler");
      case WorkspaceNeed::PayMonth: return offer(kNeedPayMonthQuestion, "tilePuantajAylari");
      case WorkspaceNeed::Nothing: break;
    }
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
