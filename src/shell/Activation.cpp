#include "shell/Activation.h"

#include "shell/Password.h"
#include "store/Calendar.h"
#include "store/LogWriter.h"
#include "store/TermCalendar.h"

namespace dersova {

bool NewSchoolYearMissing(const TIOObj& io, int today) {
  const int year = SchoolYearOf(today);
  for (const auto& p : io.Progs)
    if (p->EduYear == year) return false;
  return true;
}

std::string TermTitleText(const TIOObj& io) { return " " + EduYearText(io.EduYear()) + " "; }

namespace {

class BusyScope {
 public:
  explicit BusyScope(ActivationUi& ui) : ui_(ui) { ui_.SetBusy(true); }
  ~BusyScope() { ui_.SetBusy(false); }

 private:
  ActivationUi& ui_;
};

}  // namespace

ActivationResult RunActivation(TIOObj& io, ShellState& state, int today, ActivationUi& ui,
                               const ShellHooks& hooks) {
  BusyScope busy(ui);
  state.glsv = true;
  io.OpenTerm(today);
  // Damaged files were kept aside and recovered: the user is told once, and it is logged.
  for (const std::string& note : io.LoadNotes) {
    WriteLog("TMainForm", "OpenTerm", note);
    ui.ShowInformation(note);
  }
  io.TermBaseDate = TermBaseDateOf(io.EduYear());
  DetermineCurrentMonth(io);
  if (NewSchoolYearMissing(io, today)) ui.ShowInformation(kNewYearWarning);
  ui.ShowTitle(TermTitleText(io));
  if (io.InstitutionCode().empty() && !ui.AskSettings()) return ActivationResult::CloseProgram;
  if (hooks.NormaliseSumDay) hooks.NormaliseSumDay(io);
  if (io.Holidays.Empty() && hooks.ConvertOldHolidays) hooks.ConvertOldHolidays(io);
  if (io.GlobalData.SessionOpen == 0) {
    const std::optional<std::string> typed = ui.AskPassword();
    if (!typed) return ActivationResult::CloseProgram;
    SignIn(io, *typed);
  }
  return ActivationResult::Ready;
}

bool RunClosing(TIOObj& io, const ShellState& state, const ShellHooks& hooks) noexcept {
  // A term that was not read whole is left as it is on disk: no save, no mark, no backup.
  if (io.LoadFailed()) {
    WriteLog("TMainForm", "FormClose", "Dönem tam okunamadığı için kapanışta kayıt ve yedek yapılmadı.");
    return true;
  }
  try {
    io.SaveAll();
    if (state.glsv) {
      io.GlobalData.SessionOpen = 0;
      io.SaveGlobal();
    }
    if (hooks.DailyBackup) hooks.DailyBackup(io);
    return true;
  } catch (const std::exception& e) {
    WriteLog("TMainForm", "FormClose", e.what());
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace dersova
