#pragma once
// "HESAP AYARLARI" (the teachers' weekly pay settings) and "HESAP ALANLARI"
// (where a teacher's calculated hours are received).
#include <QDialog>

#include "engine/PayViews.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace dersova {

class Engine;
class ViewGrid;

class THesapAlanForm : public QDialog {
  Q_OBJECT
 public:
  explicit THesapAlanForm(QWidget* parent = nullptr);
  ~THesapAlanForm() override;
  void Run(TIOObj& io, int teacherNo);
  // Double-clicks: a receiver on the right for the selected left row; a reset on the left.
  void ChooseReceiver(int rightRow);
  void ResetRow(int leftRow);

  QLabel* lbName;
  ViewGrid* Defs;
  ViewGrid* Options;

 private:
  void Rebuild();
  TIOObj* io_ = nullptr;
  int t_ = 0;
  TViewObj left_, right_;
};

class THesapForm : public QDialog {
  Q_OBJECT
 public:
  explicit THesapForm(QWidget* parent = nullptr);
  ~THesapForm() override;
  // mode 1: from the teacher list; 2: from the workspace (monthFirstDay = its p_x1).
  // Closing saves the term.
  int Run(TIOObj& io, int teacherNo, int week, int monthFirstDay, int mode);

  int SelectedTeacher() const;
  void SelectTeacher(int no);
  const TeacherSettingsSession& Session() const { return session_; }

  ViewGrid* Grid;
  QLineEdit* edSearch;
  QLabel* lbWeek;
  QLineEdit* edSalary;
  QLineEdit* edPlanning;
  QLineEdit* edMaxPaid;
  QCheckBox* cbClub;
  QRadioButton* rbStatus[4];
  QPushButton* btnClubAll;
  QPushButton* btnClubNone;
  QPushButton* btnApplyWeek;
  QPushButton* btnApplyMonth;
  QPushButton* btnCodes;
  QPushButton* btnReceivers;
  QPushButton* btnClose;
  QMenu* Menu;
  THesapAlanForm* AlanForm;

 protected:
  void reject() override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void Fill();  // the panel from the selected teacher, without storing
  void Edited(QLineEdit* edit, WeekField field);
  void OpenSearch(const QString& first);
  void CloseSearch();
  void ApplyFrom(int from);

  TIOObj* io_ = nullptr;
  TeacherSettingsSession session_;
  int monthFirstDay_ = 0;
  TViewObj view_;
  bool filling_ = false;
  QButtonGroup* statusGroup_;
};

// The teacher settings as the teacher list opens them (mode 1, or 2), for teacher t
// positioned on week. Returns when the dialog closed (the term is saved).
void RunTeacherPaySettings(QWidget* parent, Engine& engine, int teacherNo, int week, int mode = 1);

}  // namespace dersova
