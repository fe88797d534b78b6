/*
 * Declares the absence-kinds dialog. It holds a reference to the term store, its own view and the
 * widgets it creates as children. The accessors expose those widgets, and exec runs Open before
 * entering the modal loop.
 */
#pragma once
// "DEVAMSIZLIK TANIMLARI": whether an absence of each kind reduces the pay.
#include <QDialog>

#include "store/TableView.h"

class QComboBox;
class QPushButton;

namespace dersova {

class ViewGrid;

class TAbsenceKindsForm : public QDialog {
  Q_OBJECT
 public:
  TAbsenceKindsForm(TIOObj& io, QWidget* parent = nullptr);
  ~TAbsenceKindsForm() override;
  void Open();
  int exec() override;
  ViewGrid* Grid() const { return grid_; }
  QComboBox* Choice() const { return choice_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void done(int r) override;

 private:
  int SelectedKind() const;
  void ShowChoice();

  TIOObj& io_;
  TViewObj view_{};
  ViewGrid* grid_;
  QComboBox* choice_;
  QPushButton *ok_, *cancel_;
};

}  // namespace dersova
