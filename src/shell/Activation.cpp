#include "shell/Activation.h"

#include <cstdlib>
#include <optional>

#include "shell/Password.h"
#include "store/Calendar.h"
#include "store/FileIo.h"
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

std::string WindowTitleText(const TIOObj& io, const std::filesystem::path& home) {
  std::string title = "Dersova";
  // Heading3 is the school itself ("ÖRNEK ORTAOKULU MÜDÜRLÜĞÜ"); a school that typed fewer
  // lines has its name in the last one it typed.
  for (const std::string& line : {io.Options.Heading3.Get(), io.Options.Heading2.Get(), io.Options.Heading1.Get()})
    if (line.find_first_not_of(' ') != std::string::npos) {
      title += " — " + line;
      break;
    }
  title += " — " + EduYearText(io.EduYear());
  std::error_code ec, hc;
  const auto drive = std::filesystem::weakly_canonical(io.DriveRoot, ec);
  const auto own = std::filesystem::weakly_canonical(home, hc);
  if (home.empty() || (ec ? io.DriveRoot : drive) != (hc ? home : own))
    title += " — " + (ec ? io.DriveRoot : drive).string();
  return title;
}

namespace {

class BusyScope {
 public:
  explicit BusyScope(ActivationUi& ui) : ui_(ui) { ui_.SetBusy(true); }
  ~BusyScope() { ui_.SetBusy(false); }

 private:
  ActivationUi& ui_;
};

// A term that did not load still has a password: it is asked before the window can be used
// (the error is shown after), unless this run signed in already. The session mark cannot be
// written while the term is not whole, so the sign-in is remembered for the run only.
bool SignInBeforeUse(TIOObj& io, ShellState& state, ActivationUi& ui) {
  if (state.signedIn) return true;
  TIOObj global(io.DriveRoot);
  global.Mode = OpenMode::ReadOnly;
  try {
    global.LoadGlobal();
  } catch (const std::exception&) {
    return true;  // an unreadable global file holds no password: every load clears it
  }
  io.GlobalData = global.GlobalData;  // what the dialog checks against
  if (io.GlobalData.SessionOpen != 0 || !HasPassword(io.GlobalData)) return true;
  if (!ui.AskPassword()) return false;
  state.signedIn = true;
  return true;
}

}  // namespace

ActivationResult RunActivation(TIOObj& io, ShellState& state, int today, ActivationUi& ui,
                               const ShellHooks& hooks) {
  state.glsv = true;
  // Nothing changed on disk or in memory since the window last read or wrote the term: it
  // is not read again, and the pages the window already faulted in stay.
  const bool reload = !io.TermUnchanged();
  std::optional<BusyScope> busy;
  if (reload) {
    busy.emplace(ui);
    if (MappedPagesLost() != state.pagesLostSeen) {
      state.pagesLostSeen = MappedPagesLost();
      WriteLog("TMainForm", "OpenTerm", kPagesLostNote);
      ui.ShowInformation(kPagesLostNote);
    }
    try {
      io.OpenTerm(today);
    } catch (const std::exception& e) {
      if (SignInBeforeUse(io, state, ui)) throw;
      WriteLog("TMainForm", "OpenTerm", e.what());
      return ActivationResult::CloseProgram;
    }
    // Damaged files were kept aside and recovered: the user is told once, and it is logged.
    for (const std::string& note : io.LoadNotes) {
      WriteLog("TMainForm", "OpenTerm", note);
      ui.ShowInformation(note);
    }
  }
  io.TermBaseDate = TermBaseDateOf(io.EduYear());
  DetermineCurrentMonth(io);
  if (NewSchoolYearMissing(io, today)) ui.ShowInformation(kNewYearWarning);
  ui.ShowTitle(TermTitleText(io));
  {
    const char* home = std::getenv("HOME");
    ui.ShowWindowTitle(WindowTitleText(io, home ? std::filesystem::path(home) : std::filesystem::path()));
  }
  if (io.InstitutionCode().empty() && !ui.AskSettings()) return ActivationResult::CloseProgram;
  // They ran after the last read already, and what they changed would have been read again.
  if (reload && hooks.NormaliseSumDay) hooks.NormaliseSumDay(io);
  if (reload && io.Holidays.Empty() && hooks.ConvertOldHolidays) hooks.ConvertOldHolidays(io);
  if (io.GlobalData.SessionOpen == 0) {
    if (state.signedIn) {  // while the term did not load; the mark is written now
      io.GlobalData.SessionOpen = 1;
      io.SaveGlobal();
      return ActivationResult::Ready;
    }
    const std::optional<std::string> typed = ui.AskPassword();
    if (!typed) return ActivationResult::CloseProgram;
    SignIn(io, *typed);
    state.signedIn = true;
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
