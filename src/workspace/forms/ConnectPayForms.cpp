/*
 * Creates the pay dialogs once, parented to the main window or the workspace, and binds named
 * actions to them. Workspace actions save first, run their dialog and rebuild the grid lists. The
 * settings dialogs run inside a non-undoable Op covering every teacher, so their changes reach the
 * history and clear the undo list. The dialogs are returned so other areas can connect to them.
 */
#include "workspace/forms/ConnectPayForms.h"

#include "engine/forms/GlbOptionForms.h"
#include "engine/forms/HesapForms.h"
#include "engine/forms/PlDefForms.h"
#include "refdata/forms/ConnectRefdata.h"
#include "refdata/forms/PayCodeForms.h"
#include "refdata/forms/TeacherForms.h"
#include "widgets/FormHost.h"
#include "store/Codes.h"
#include "widgets/FormHelpers.h"
#include "widgets/WarningDialog.h"
#include "workspace/forms/PuanViewForm.h"
#include "workspace/forms/PuantageForm.h"

namespace dersova {

namespace {


}  // namespace

PayForms ConnectPayForms(TFormHost& main, TPuantageForm& ws, Engine& engine) {
  TIOObj& io = engine.io;
  auto* defList = new TPlDefListForm(io, &main);
  main.Actions["tileUcretTanimlari"] = [&main, defList] { main.RunModal([defList] { return defList->Open(); }); };

  // The workspace's dialogs, each made once and reused.
  auto* defListWs = new TPlDefListForm(io, &ws);
  auto* settings = new THesapForm(&ws);
  auto* general = new TGenelAyarlarForm(&ws);
  auto* months = new TMonthDlgForm(&ws);
  auto* view = new TPuanViewForm(engine, &ws);
  Workspace& w = ws.Ws();

  ws.Actions["btnTeacherSettings"] = [&io, &w, settings] {
    SaveAllOrWarn(io);
    {
      // The Op ends at the closing brace, after RecalculateAll, so its step includes the
      // recalculated hours; RebuildLists follows it.
      Workspace::Op op(w, "Öğretmen Ayarları", true, /*undoable=*/false);
      settings->Run(io, w.TeacherNo, w.CurrentWeek, w.period.p_x1, 2);
      w.RecalculateAll();
    }
    w.RebuildLists();
  };
  ws.Actions["btnExtraSettings"] = [&io, &w, general] {
    SaveAllOrWarn(io);
    {
      Workspace::Op op(w, "Ek Ders Ayarları", true, /*undoable=*/false);
      general->Run(io.Options);
      w.RecalculateAll();
    }
    w.RebuildLists();
  };
  ws.Actions["btnView"] = [&io, &w, defListWs] {
    SaveAllOrWarn(io);
    defListWs->Open();
    w.RebuildLists();
  };
  ws.Actions["btnPrint"] = [&io, &w, view] {
    SaveAllOrWarn(io);
    // Own KBS codes are pruned before the view reads them.
    PruneOwnKbsCodes(io.Teachers, io.Options);
    view->Run(w);
  };
  ws.ViewFilterNow = [view] { return view->View().filter; };
  ws.Actions["btnMonth"] = [&io, &ws, months] {
    // A cancelled choice changes nothing; if Prepare fails for the new month, a warning is shown
    // and the workspace closes.
    if (!months->Run(io)) return;
    if (!ws.Prepare()) {
      ShowWarning("Puantaj ayının tarihleri dönem içinde değil. \"Puantaj Ayları\" bölümünden ayın tarihlerini düzeltiniz.");
      ws.close();
    }
  };
  return {defList, defListWs, settings, general, months, view};
}

void JoinPayFormsWithRefdata(const RefdataForms& refdata, Engine& engine) {
  if (refdata.teachers)
    refdata.teachers->onSettings = [teachers = refdata.teachers, &engine](int no) {
      RunTeacherPaySettings(teachers, engine, no, 1, 1);
    };
  // The pay forms' links are set only when a KBS form exists.
  if (TTeacherKbsForm* kbs = refdata.kbs) {
    PayLinks().CodeDescriptions = [kbs](QWidget*) { kbs->InfoForm()->exec(); };
    PayLinks().TeacherCodes = [kbs](QWidget*, int no) { kbs->Run(no); };
  }
}

}  // namespace dersova
