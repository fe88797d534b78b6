#pragma once
// "ÖĞRETMENE ÖZEL KBS KODLARI" (a teacher's own KBS codes) and "KBS Kod Açıklamaları".
#include <QDialog>

#include "store/TableView.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dersova {

class CellGrid;

class TKbsInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TKbsInfoForm(QWidget* parent = nullptr);
  QListWidget* List() const { return list_; }

 private:
  QListWidget* list_;
};

class TTeacherKbsForm : public QDialog {
  Q_OBJECT
 public:
  TTeacherKbsForm(TIOObj& io, QWidget* parent = nullptr);
  ~TTeacherKbsForm() override;
  // Opens the form for one teacher; changes stay in the teacher list in memory.
  int Run(int teacherNo);

  CellGrid* Grid() const { return grid_; }
  QLineEdit* CodeEdit() const { return code_; }
  QLabel* NameLabel() const { return name_; }
  QPushButton* BachelorButton() const { return bachelor_; }
  QPushButton* MasterButton() const { return master_; }
  TKbsInfoForm* InfoForm() const { return info_; }
  int SelectedDefinition() const;

 private:
  void ShowCode();
  TeacherType* Teacher() const;

  TIOObj& io_;
  int teacherNo_ = 0;
  TViewObj view_{};
  QLabel* name_;
  CellGrid* grid_;
  QLineEdit* code_;
  QPushButton *bachelor_, *master_, *codes_, *close_;
  TKbsInfoForm* info_;
};

}  // namespace dersova
