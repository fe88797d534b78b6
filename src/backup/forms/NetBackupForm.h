#pragma once
// "Program Yedekleri": the open term backed up to the cloud, listed, restored and
// deleted there. Every request runs off the window thread with a progress bar and
// "İptal"; the window keeps answering meanwhile.
#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "backup/NetBackup.h"
#include "store/TermStore.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace dersova {

class TProgressPanel;

class TNetBackupForm : public QDialog {
  Q_OBJECT
 public:
  // programFile decides the ".ini" rule: a "<program>.ini" beside it lets any code be typed.
  TNetBackupForm(QWidget* parent, TIOObj& io, std::unique_ptr<TAWS3ClientNetBackup> client,
                 std::filesystem::path programFile);
  ~TNetBackupForm() override;
  TAWS3ClientNetBackup& Client() { return *client_; }
  int Open();

  // The code the commands use: typed (".ini" rule) or the term's.
  std::string InstitutionCode() const;
  void FillList(bool withMessages);
  bool Busy() const;

  QLabel* lblSettings;  // why the cloud cannot be used, when it cannot
  QWidget* pnlCode;
  QLineEdit* edCode;
  QPushButton* btnList;
  QTreeWidget* lvBackups;
  QLabel* lblSelected;
  QLineEdit* edName;
  QPushButton* btnSave;
  QPushButton* btnRestore;
  QPushButton* btnDelete;
  QPushButton* btnClose;
  TProgressPanel* pnlProgress;
  QLabel* lblProgress;
  QProgressBar* pbProgress;
  QPushButton* btnCancel;

  void reject() override;

 private:
  class Ui;
  void ShowRows();
  void SelectionChanged();
  void HeaderClicked(int column);
  void SaveClick();
  void RestoreClick();
  void DeleteClick();
  void RememberPassphrase(const std::string& p);

  TIOObj& io_;
  std::unique_ptr<TAWS3ClientNetBackup> client_;  // one for the whole run
  std::filesystem::path programFile_;
  std::vector<NetRow> rows_;
  std::array<bool, 3> ascending_{false, false, false};
  std::string passphrase_;  // the school's backup passphrase, once given in this run
};

}  // namespace dersova
