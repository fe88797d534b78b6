#pragma once
// "YEDEKLEME VE YEDEKTEN GERİ ALMA": backs the open term up into a chosen folder,
// restores it from a backup there, deletes old backups. The dialog ends Accepted
// ("Tamam") only after a restore, so that the main window reloads the term.
#include <QDialog>
#include <filesystem>

#include "store/TermStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dersova {

class TBackupForm : public QDialog {
  Q_OBJECT
 public:
  TBackupForm(QWidget* parent, TIOObj& io);
  // Shows the term folder and its backups, then runs modally.
  int Open();
  // Moves the folder list (and the drive list with it) to a folder.
  void ShowFolder(const std::filesystem::path& folder);
  std::filesystem::path Folder() const { return folder_; }

  QComboBox* cbDrive;
  QLabel* lblFolder;
  QListWidget* lbFolders;
  QListWidget* lbFiles;
  QLineEdit* edName;
  QLabel* lblHint;
  QPushButton* btnSave;
  QPushButton* btnUndo;
  QPushButton* btnDel;
  QPushButton* btnClose;

 private:
  void FillDrives();
  void RefreshFiles();
  void ApplyButtons();
  std::filesystem::path SelectedFile() const;
  void SaveClick();
  void UndoClick();
  void DelClick();

  TIOObj& io_;
  std::filesystem::path folder_;
  bool restored_ = false;
};

}  // namespace dersova
