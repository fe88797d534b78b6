#pragma once
// "PUANTAJ HAZIRLAMA": the window where a school spends its month. All rules and
// cell contents come from the core's Workspace; this form wires keys and widgets.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

#include "workspace/PuanView.h"
#include "workspace/Workspace.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace dersova {

class CellGrid;
class TEkDersForm;
class THaftaKopyalaForm;
class THaftaTemizleForm;
class TKilitleForm;
class TMonthCheckForm;
class TWeekModeForm;
class TTatilVerForm;

class TPuantageForm : public QDialog {
  Q_OBJECT
 public:
  TPuantageForm(Engine& engine, QWidget* parent = nullptr);
  ~TPuantageForm() override;

  // Opening steps; false (and nothing shown) when the current month has no period in the term.
  bool Prepare();
  // Prepare, then run modally; closing saves the term.
  int Open();

  Workspace& Ws() { return ws_; }
  // Buttons whose dialogs belong to other areas, by object name: "btnTeacherSettings",
  // "btnExtraSettings", "btnView", "btnPrint", "btnMonth", "btnKbs", "btnProgram", "btnProgramAll".
  std::map<QString, std::function<void()>> Actions;
  // The timesheet view's filters as they stand: "KONTROL" names the paid teachers they
  // leave out. Until the view is connected, its opening filter.
  std::function<ViewFilter()> ViewFilterNow;

  CellGrid* TeacherFixed;  // columns "No" .. "Ek Ders"
  CellGrid* TeacherDays;   // day and summary columns
  CellGrid* WeekGrid;
  CellGrid* WeekPanel;
  QLineEdit* edSalary;
  QLineEdit* edPlanning;
  QCheckBox* cbClub;
  QComboBox* cbStatus;
  QLineEdit* edSearch;
  QLineEdit* edFazla;
  QLineEdit* edEksik;
  QLabel* lbName;
  QLabel* lbLessons;
  QPushButton* btnHolidayGive;
  QPushButton* btnHolidayRemove;
  QPushButton* btnEkDers;
  QPushButton* btnCopyAll;
  QPushButton* btnClearAll;
  QPushButton* btnProgramAll;
  QMenu* GridMenu;

  // Commands as the buttons run them (tests call them directly too).
  void SelectCell(int row, int col);
  void ExtraHours();
  void RepeatExtraHours();
  void CopyWeekCmd(bool all);
  void ClearWeekCmd(bool all);
  void LockCmd();
  void WeekModeCmd(bool manual);
  void HolidayGiveCmd();
  void HolidayRemoveCmd();
  void ClassTeacherCmd();
  void CheckCmd();  // "KONTROL": the month's check; a chosen finding selects its teacher and day
  void Refresh();  // after any change: fields, enabling, grids

 protected:
  void reject() override;

 private:
  // Returns the page all widgets stand on, inside the window's scroll area.
  QWidget* BuildUi();
  void ConfigureTeacherGrid();
  void ApplyRowHeights();
  bool TeacherKey(QKeyEvent* e, bool fixedPart);
  bool WeekKey(QKeyEvent* e);
  void OpenSearch(const QString& first);
  void CloseSearch();
  void RunAction(const QString& name);
  bool HasAction(const QString& name) const;
  void WeekCmd(const char* name, bool all, const std::function<bool(int teacher)>& run);
  void UndoCmd(bool undo);
  void HistoryCmd();
  void ReturnFocusToGrid();

  Engine& e_;
  Workspace ws_;
  bool filling_ = false;
  QLineEdit* edMonth_;
  QLineEdit* edFirst_;
  QLineEdit* edLast_;
  TEkDersForm* ekDers_;
  THaftaKopyalaForm* copyWeek_;
  THaftaTemizleForm* clearWeek_;
  TKilitleForm* lock_;
  TWeekModeForm* manual_;
  TWeekModeForm* automatic_;
  TTatilVerForm* holiday_;
  TMonthCheckForm* check_;
  QList<QWidget*> dayOnly_;  // enabled only while a day column is selected
  QPointer<QWidget> lastGrid_;  // the grid the user worked in last
};

}  // namespace dersova
