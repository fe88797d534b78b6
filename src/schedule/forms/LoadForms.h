#pragma once
// "PROGRAM AL" (a week of lessons from an applied program) and "ÖĞRETMENLERİ AL"
// (the companion program's teachers into the teacher list).
#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "schedule/ProgramLoad.h"

class QCheckBox;
class QRadioButton;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace dersova {

class TProgramAlForm : public QDialog {
  Q_OBJECT
 public:
  TProgramAlForm(Engine& e, QWidget* parent = nullptr);
  // For the week of first day f; teacher 0 = every teacher. month is the shown month's
  // display period, offered as "Ayın bütün haftaları" when it is valid. Accepted when
  // something was loaded.
  int Run(int f, int teacher, const DisplayPeriod& month = {});
  // The last accepted Run loaded the whole month, and that load also calculated the month
  // and saved the term (false: the save failed and the caller should save again).
  bool LoadedMonth() const { return loadedMonth_; }
  bool MonthSaved() const { return monthSaved_; }

  // "Program Düzenle": the program editor on the selected archive.
  std::function<void(const std::filesystem::path& archive)> onEdit;

  QLabel* lbWeek;
  QRadioButton* rbWeek;   // "Yalnızca bu hafta"
  QRadioButton* rbMonth;  // "Ayın bütün haftaları"; the choice is kept while the program runs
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

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  void ShowRange();
  void FillArchives();
  void FillCopyList();
  void UpdateButtons();
  std::filesystem::path Selected() const;
  Engine& e_;
  int f_ = 0, t_ = 0;
  DisplayPeriod month_;
  bool loadedMonth_ = false, monthSaved_ = false;
  std::vector<int> defs_;
  // Where the dialog stood when it closed: the next opening puts it there again (placed
  // anew, a window manager's frame moved it down by its title bar from the second time on).
  QRect lastGeometry_;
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
