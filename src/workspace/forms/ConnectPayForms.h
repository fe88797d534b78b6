#pragma once
// Joins the pay definition list, the teacher pay settings, the calculation
// settings, the month choice and the timesheet view to the main window's tile
// "Ücret Tanımları" and to the workspace's buttons.
namespace dersova {

class Engine;
class TMainForm;
class TPuantageForm;

void ConnectPayForms(TMainForm& main, TPuantageForm& workspace, Engine& engine);

}  // namespace dersova
