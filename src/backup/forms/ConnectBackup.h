#pragma once
// Connects the main window's "Yedekleme" tile and "Dosya Bakımı" button to their
// dialogs, made once here and reused by every opening.
namespace dersova {

class TFormHost;
class TBackupForm;
class TMaintenanceForm;

struct BackupForms {
  TBackupForm* Backup;
  TMaintenanceForm* Maintenance;
};

BackupForms ConnectBackupForms(TFormHost& window);

}  // namespace dersova
