#pragma once
// Joins the pay definition list, the teacher pay settings, the calculation
// settings, the month choice and the timesheet view to the main window's tile
// "Ücret Tanımları" and to the workspace's buttons.
namespace dersova {

class Engine;
class TGenelAyarlarForm;
class THesapForm;
class TFormHost;
class TMonthDlgForm;
class TPlDefListForm;
class TPuanViewForm;
class TPuantageForm;

// The dialogs made once and reused; other areas connect their own buttons to them
// (the view's "Yazdır" and "KBS" through TPuanViewForm::PrintAction and KbsAction).
struct PayForms {
  TPlDefListForm* DefList = nullptr;    // from the main window's tile
  TPlDefListForm* DefListWs = nullptr;  // from the workspace
  THesapForm* Settings = nullptr;
  TGenelAyarlarForm* General = nullptr;
  TMonthDlgForm* Months = nullptr;
  TPuanViewForm* View = nullptr;
};

PayForms ConnectPayForms(TFormHost& main, TPuantageForm& workspace, Engine& engine);

struct RefdataForms;
// The teacher list's "Öğretmen Ayarları" opens the pay settings (from the teacher
// list, on week 1); "Kod Açıklamaları" and "Yüksek Lisans - Doktora" of the pay forms
// open the reference-data forms of the KBS codes.
void JoinPayFormsWithRefdata(const RefdataForms& refdata, Engine& engine);

}  // namespace dersova
