#pragma once
// Joins the reference-data forms to the main window's tiles and to the buttons of
// other areas that open them.
namespace dersova {

class TAbsenceKindsForm;
class THolidayCalendarForm;
class TFormHost;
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
// "Devamsızlık / Tanımları". The workspace's "Lisans - Yüksek Lisans - Doktora"
// button finds the KBS form among the host's children (ConnectWorkspace).
RefdataForms ConnectRefdata(TFormHost& main);

}  // namespace dersova
