#include "backup/forms/ConnectBackup.h"

#include "backup/forms/BackupForm.h"
#include "backup/forms/MaintenanceForm.h"
#include "widgets/FormHost.h"

namespace dersova {

BackupForms ConnectBackupForms(TFormHost& window) {
  TIOObj& io = window.Store();
  BackupForms forms{new TBackupForm(&window, io), new TMaintenanceForm(&window, io)};
  // A backup takes the files on disk, so what is in memory is saved first. Every
  // modal dialog ends with the main window's activation, which reloads the term:
  // after a restore or a maintenance that is the reload they need.
  // A term that failed to load is not saved, but may still be restored from a backup.
  window.Actions["tileYedekleme"] = [&window, &io, f = forms.Backup] {
    if (!io.LoadFailed()) io.SaveAll();
    window.RunModal([f] { return f->Open(); });
  };
  window.Actions["btnDosyaBakimi"] = [&window, f = forms.Maintenance] {
    window.RunModal([f] { return f->Open(); });
  };
  return forms;
}

}  // namespace dersova
