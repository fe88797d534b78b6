#pragma once
// Joins the lesson-program forms to the main window's "Ders Programları" tile, to
// the workspace's " Program Al" buttons and menu item and to the teacher list's "Veri Al".
namespace dersova {

class Engine;
class TFormHost;
class TProgramAlForm;
class TProgramsForm;
class TPuantageForm;
class TTeacherForm;
class TTeacherTransferForm;

struct ScheduleForms {
  TProgramsForm* programs;
  TProgramAlForm* load;
  TTeacherTransferForm* transfer;
};

class TIOObj;

// The workspace's " Program Al (Bu Öğretmen)" / " Program Al (Tüm Öğretmenler)": the
// term saved, "PROGRAM AL" for the selected week (or every week of the shown month), the
// shown month recalculated, saved.
void ConnectProgramLoad(TPuantageForm* workspace, TProgramAlForm* form, TIOObj& io);

// workspace and teachers may be null when those areas are not connected.
ScheduleForms ConnectSchedule(TFormHost& main, Engine& engine, TPuantageForm* workspace, TTeacherForm* teachers);

}  // namespace dersova
