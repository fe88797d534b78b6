#pragma once
// "EĞİTİM ÖĞRETİM YILI" (terms: add, change year, delete, open) and "KOPYALA"
// (start the open term from another one), behind "Programlar" and "Program Kopyala".
#include <QDialog>

#include "store/Prog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dersova {

class TMainForm;
class ViewGrid;

class TProgForm : public QDialog {
  Q_OBJECT
 public:
  enum State { desRead = 0, desEdit = 1, desInsert = 2 };

  TProgForm(TIOObj& io, QWidget* parent = nullptr);
  void Open();  // reloads the term and fills the list; exec() calls it
  int exec() override;

  State EditState() const { return state_; }
  int ProgNo() const { return progNo_; }
  ViewGrid* Grid() const { return grid_; }
  QWidget* Panel() const { return panel_; }
  QLineEdit* YearEdit() const { return year_; }
  QLineEdit* NextYearEdit() const { return nextYear_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* EditButton() const { return edit_; }
  QPushButton* DeleteButton() const { return delete_; }
  QPushButton* OpenButton() const { return open_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }

  void AddClick();
  void EditClick();
  void SaveClick();
  void CancelClick();
  void DeleteClick();
  void OpenClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

 private:
  void Refill(int row);
  void SelectRow(int row);
  void EnableButtons();
  void HidePanel();

  TIOObj& io_;
  State state_ = desRead;
  int progNo_ = 0;
  TViewObj view_{};
  ViewGrid* grid_;
  QWidget* panel_;
  QLineEdit *year_, *nextYear_;
  QPushButton *add_, *edit_, *delete_, *open_, *close_, *save_, *cancel_;
};

class TCopyForm : public QDialog {
  Q_OBJECT
 public:
  TCopyForm(TIOObj& io, QWidget* parent = nullptr);
  void Open();
  int exec() override;

  ViewGrid* Grid() const { return grid_; }
  QPushButton* CopyButton() const { return copy_; }
  int SourceNo() const { return sourceNo_; }
  fs::path SourceFolder() const;

  // Asks first when timesheets would be emptied, backs the open term up, copies and
  // tells the result; closes with OK when the copy was made.
  void CopyClick();

 private:
  void SelectRow(int row);

  TIOObj& io_;
  TViewObj view_{};
  int sourceNo_ = 0;
  ViewGrid* grid_;
  QPushButton *copy_, *close_;
  QLabel* step_;
};

// Connects "Programlar" and "Program Kopyala" of the main window.
void ConnectTermForms(TMainForm& main);

}  // namespace dersova
