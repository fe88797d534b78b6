#include "schedule/forms/ConnectSchedule.h"

#include "refdata/forms/StaffImportForm.h"
#include "refdata/forms/TeacherForms.h"
#include "schedule/forms/LoadForms.h"
#include "schedule/forms/ProgramForms.h"
#include "widgets/FormHost.h"
#include "widgets/FormHelpers.h"
#include "workspace/forms/PuantageForm.h"

namespace dersova {

void ConnectProgramLoad(TPuantageForm* workspace, TProgramAlForm* form, TIOObj& io) {
  auto load = [workspace, &io, form](bool all) {
    Workspace& ws = workspace->Ws();
    if (!ws.Index1) return;
    SaveAllOrWarn(io);
    {
      // The load and its recalculation are one operation of the history and of undo.
      Workspace::Op op(ws, "Program Al", true);
      if (form->Run(ws.Index1, all ? 0 : ws.TeacherNo, ws.period) == QDialog::Accepted) {
        // A month load calculated the month itself. The lines and columns of the grids
        // come from the calculated hours: the lists are rebuilt after the calculation,
        // and the window redraws them all.
        if (!form->LoadedMonth()) ws.RecalculateAll();
        if (form->MonthSaved()) op.HistoryRecorded();
        ws.RebuildLists();
      }
    }
    // A month load saved the term itself, as one step with the load.
    if (!form->MonthSaved()) SaveAllOrWarn(io);
  };
  workspace->Actions["btnProgram"] = [load] { load(false); };
  workspace->Actions["btnProgramAll"] = [load] { load(true); };
}

ScheduleForms ConnectSchedule(TFormHost& main, Engine& engine, TPuantageForm* workspace, TTeacherForm* teachers) {
  TIOObj& io = main.Store();
  ScheduleForms f{new TProgramsForm(io, &main), nullptr, nullptr};
  main.Actions["tileDersProgramlari"] = [&main, p = f.programs] { main.RunModal([p] { return p->exec(); }); };

  if (workspace) {
    f.load = new TProgramAlForm(engine, workspace);
    f.load->onEdit = [editor = f.programs->Editor()](const std::filesystem::path& archive) { editor->Run(archive); };
    ConnectProgramLoad(workspace, f.load, io);
  }
  if (teachers) {
    f.transfer = new TTeacherTransferForm(engine, teachers);
    teachers->onImport = [t = f.transfer] { t->exec(); };
    f.transfer->onExcel = [teachers, &io] { RunTeacherWorkbookImport(teachers, io); };
  }
  return f;
}

}  // namespace dersova
