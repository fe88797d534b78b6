#pragma once
// Connects the main window's "Net Yedekleme" button to "Program Yedekleri" and starts
// the update timer. The two cloud clients live as long as the window.
#include <filesystem>

namespace dersova {

class TFormHost;
class TNetBackupForm;
class TUpdateTimer;

struct CloudForms {
  TNetBackupForm* NetBackup;
  TUpdateTimer* Update;
};

struct CloudOptions {
  std::filesystem::path ProgramFile;  // the running executable unless a test gives a copy
  int FirstTickMs = 1000;
  int TickMs = 60000;
};

CloudForms ConnectCloud(TFormHost& window, CloudOptions options = {});

}  // namespace dersova
