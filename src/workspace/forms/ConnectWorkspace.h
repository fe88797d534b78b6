#pragma once
// Joins the timesheet workspace to the main window's tile.
namespace dersova {

class Engine;
class TFormHost;
class TPuantageForm;

// Creates the workspace once (reused for every opening) and connects the
// "Puantaj Hazırlama / ve Yazdırma" tile. Returns the form so other areas can add its actions.
TPuantageForm* ConnectWorkspace(TFormHost& main, Engine& engine);

}  // namespace dersova
