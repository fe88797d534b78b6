#pragma once
// "ÖĞRETMENLER" (the teacher list) and "ÖĞRETMENLER [DÜZELT]" (one teacher).
#include <QDialog>
#include <functional>

#include "refdata/TeacherListState.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace dersova {

class ViewGrid;

class TTeacherEditForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTeacherEditForm(QWidget* parent = nullptr);
  // Fills the fields from the teacher; "Tamam" writes them back.
  int Run(TeacherType& teacher);

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* BranchEdit() const { return branch_; }
  QLineEdit* IdEdit() const { return id_; }
  QLineEdit* SchoolEdit() const { return school_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QLineEdit *name_, *branch_, *id_, *school_;
  QPushButton *ok_, *cancel_;
};

class TTeacherForm : public QDialog {
  Q_OBJECT
 public:
  TTeacherForm(TIOObj& io, QWidget* parent = nullptr);
  ~TTeacherForm() override;

  // Set up the list as on opening; exec() calls it too.
  void Open();
  int exec() override;

  // Dialogs of other areas, connected as those areas land. Each gets the store
  // saved first; the teacher number is the selected one.
  std::function<void()> onImport;                 // "Veri Al"
  std::function<void(int teacherNo)> onSettings;  // "Öğretmen Ayarları"
  std::function<void()> onPayApproval;            // "Ücret Onayı"

  TeacherListState& State() { return state_; }
  ViewGrid* Grid() const { return grid_; }
  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* BranchEdit() const { return branch_; }
  QLineEdit* SearchBox() const { return search_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* DeleteButton() const { return delete_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  QMenu* ContextMenu() const { return menu_; }
  TTeacherEditForm* EditForm() const { return editForm_; }

  void SaveClick();
  void EditClick();
  void DeleteClick();
  void UpClick();
  void DownClick();
  void SortClick();
  void TakeIdsClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;

 private:
  void Redraw();
  void EnableButtons();
  void ShowSearch(const QString& first);
  void HideSearch();
  void ShowMatchKey();

  TIOObj& io_;
  TeacherListState state_;
  ViewGrid* grid_;
  QLineEdit *name_, *branch_, *search_;
  QPushButton *save_, *edit_, *delete_, *import_, *close_, *settings_, *approval_;
  QToolButton *up_, *down_;
  QMenu* menu_;
  TTeacherEditForm* editForm_;
};

}  // namespace dersova
