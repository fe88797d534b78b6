#pragma once
// "PROGRAM AL" (a week of lessons from an applied program) and "ÖĞRETMENLERİ AL"
// (the companion program's teachers into the teacher list).
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/Engine.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace dersova {

class TProgramAlForm : public QDialog {
  Q_OBJECT
 public:
  TProgramAlForm(Engine& e, QWidget* parent = nullptr);
  // For the week of first day f; teacher 0 = every teacher. Accepted when a week was loaded.
  int Run(int f, int teacher);

  // "Program Düzenle": the program editor on the selected archive.
  std::function<void(const std::filesystem::path& archive)> onEdit;

  QLabel* lbWeek;
  QListWidget* Archives;
  QCheckBox* cbGuidance;
  QCheckBox* cbTeacherSettings;
  QCheckBox* cbClassTeachers;
  QTableWidget* CopyList;
  QPushButton* btnOk;
  QPushButton* btnEdit;
  QPushButton* btnCancel;

  // "Tamam": unpack, load and copy; a failure is shown and nothing is loaded.
  bool Load();

 private:
  void FillArchives();
  void FillCopyList();
  void UpdateButtons();
  std::filesystem::path Selected() const;
  Engine& e_;
  int f_ = 0, t_ = 0;
  std::vector<int> defs_;
};

class TTeacherTransferForm : public QDialog {
  Q_OBJECT
 public:
  TTeacherTransferForm(Engine& e, QWidget* parent = nullptr);
  int exec() override;

  // "Excel'den Al": the workbook import; until it is connected a message says so.
  std::function<void()> onExcel;

  QTableWidget* List;
  QPushButton* btnOk;
  QPushButton* btnExcel;
  QPushButton* btnCancel;

 private:
  Engine& e_;
  std::vector<int> programs_;
};

}  // namespace dersova
