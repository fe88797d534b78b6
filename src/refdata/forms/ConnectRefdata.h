#pragma once
// Joins the reference-data forms to the main window's tiles and to the buttons of
// other areas that open them.
namespace dersova {

class TAbsenceKindsForm;
class THolidayCalendarForm;
class TMainForm;
class TMonthForm;
class TTeacherForm;
class TTeacherKbsForm;

struct RefdataForms {
  TTeacherForm* teachers;
  TTeacherKbsForm* kbs;
  TMonthForm* months;
  THolidayCalendarForm* holidays;
  TAbsenceKindsForm* absences;
};

// Creates each form once (reused for every opening) and connects the tiles
// "Öğretmenler", "Puantaj Ayları", "Resmi Tatiller / ve Bayramlar" and
// "Devamsızlık / Tanımları"; when the timesheet workspace was connected before,
// also its "Lisans - Yüksek Lisans - Doktora" button.
RefdataForms ConnectRefdata(TMainForm& main);

}  // namespace dersova
