#pragma once
// "Ders Programları", "UYGULANAN PROGRAMLAR", the program editor with its week grid,
// the lesson list, the link dialog and "ÖĞRETMENLER - DÜZENLE".
#include <QDialog>
#include <filesystem>
#include <vector>

#include "schedule/PrmObj.h"
#include "store/TermStore.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace dersova {

namespace fs = std::filesystem;
class CellGrid;
class TProgressPanel;

class TPrgTeacherEditForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrgTeacherEditForm(QWidget* parent = nullptr);
  int Run(PrgTeacher& t);
  QLineEdit* edName;
  QLineEdit* edBranch;
  QPushButton* btnOk;
};

class TLinkForm : public QDialog {
  Q_OBJECT
 public:
  TLinkForm(TIOObj& io, QWidget* parent = nullptr);
  // Returns true when "Tamam" closed it (the caller recomputes).
  bool Run(PrgLesson& lesson);
  QLineEdit* edLink;
  QTableWidget* Defs;
  QPushButton* btnOk;

 private:
  void Fill();
  TIOObj& io_;
  PrgLesson* lesson_ = nullptr;
  std::vector<int> defs_;
};

class TLessonsForm : public QDialog {
  Q_OBJECT
 public:
  TLessonsForm(TIOObj& io, QWidget* parent = nullptr);
  void Run(TPrmObj& prm);
  QTableWidget* List;

 private:
  void Fill();
  TIOObj& io_;
  TPrmObj* prm_ = nullptr;
  TLinkForm* link_;
  std::vector<int> lessons_;
};

class TProgramEditForm : public QDialog {
  Q_OBJECT
 public:
  TProgramEditForm(TIOObj& io, QWidget* parent = nullptr);
  // Unpacks and reads the archive, lets the user edit, and packs it back on closing.
  void Run(const fs::path& archive);
  // Prepares without showing (tests, screenshots); Finish writes and packs.
  void Prepare(const fs::path& archive);
  void Finish();

  TPrmObj& Prm() { return prm_; }
  QTableWidget* Teachers;
  QTableWidget* Commons;
  CellGrid* WeekGrid;
  QLabel* lbUnplaced;
  QPushButton* btnLessons;
  QPushButton* btnEdit;
  QPushButton* btnClose;
  void CellDoubleClicked(int day, int period);

 private:
  void FillTeachers();
  void FillCommons();
  int TeacherNo() const;
  int CommonNo() const;
  TIOObj& io_;
  TPrmObj prm_;
  fs::path archive_;
  std::vector<int> commons_;
  TLessonsForm* lessons_;
  TPrgTeacherEditForm* teacherEdit_;
};

class TAppliedForm : public QDialog {
  Q_OBJECT
 public:
  TAppliedForm(TIOObj& io, TProgramEditForm* editor, QWidget* parent = nullptr);
  // On the archive chosen in "Ders Programları".
  int Run(const fs::path& source);
  QListWidget* Files;
  QLabel* lbNote;
  QLineEdit* edName;
  QPushButton* btnSave;
  QPushButton* btnDelete;
  QPushButton* btnEdit;
  QPushButton* btnFet;

  void Save();
  // "FET'ten Al" after the folder was chosen: the name field names the program.
  void ImportFet(const fs::path& folder);

 private:
  void Prepare();
  void FillFiles();
  bool FetNameReady();
  TIOObj& io_;
  TProgramEditForm* editor_;
  fs::path source_;
  TPrmObj prm_;
};

class TProgramsForm : public QDialog {
  Q_OBJECT
 public:
  TProgramsForm(TIOObj& io, QWidget* parent = nullptr);
  int exec() override;
  void reject() override;
  QTableWidget* Programs;
  QLabel* lbFolder;
  QListWidget* Files;
  QLineEdit* edName;
  QPushButton* btnAdd;
  QPushButton* btnEdit;
  QPushButton* btnNet;
  TProgressPanel* pnlProgress;  // "Netten Al" runs with a bar and "İptal"
  QPushButton* btnClose;
  TProgramEditForm* Editor() const { return editor_; }
  TAppliedForm* Applied() const { return applied_; }

 private:
  void SelectProgram(int row);
  void FillFiles();
  void UpdateButtons();
  fs::path SelectedArchive() const;
  TIOObj& io_;
  TPrmObj prm_;
  fs::path folder_;
  TProgramEditForm* editor_;
  TAppliedForm* applied_;
};

}  // namespace dersova
