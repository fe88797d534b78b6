#include "backup/forms/ConnectCloud.h"

#include "backup/NetBackup.h"
#include "backup/UpdateCheck.h"
#include "backup/forms/NetBackupForm.h"
#include "backup/forms/UpdateTimer.h"
#include "store/OperatorSettings.h"
#include "widgets/FormHost.h"

namespace dersova {

CloudForms ConnectCloud(TFormHost& window, CloudOptions options) {
  if (options.ProgramFile.empty()) options.ProgramFile = RunningProgramFile();
  TIOObj& io = window.Store();
  // One client per bucket for the whole run: the form and the timer own them.
  auto* form = new TNetBackupForm(&window, io, std::make_unique<TAWS3ClientNetBackup>(NetBackupS3Settings()),
                                  options.ProgramFile);
  window.Actions["btnNetYedekleme"] = [&window, &io, form] {
    io.SaveAll();
    // Every modal dialog ends with the window's activation, which reloads the term,
    // also after an error: what a restore needs.
    window.RunModal([form] { return form->Open(); });
  };
  auto* update = new TUpdateTimer(
      window,
      std::make_unique<TAWS3ClientUpdateProgram>(UpdateS3Settings(), options.ProgramFile,
                                                 OperatorSetting("DERSOVA_UPDATE_PUBLIC_KEY", "")),
      options.FirstTickMs, options.TickMs);
  return {form, update};
}

}  // namespace dersova
