#pragma once
// "PUANTAJ GÖRÜNÜMÜ" (the 30 pay definitions), "ÜCRET ÖZELLİKLERİ" (one definition)
// and "TOPLAM FORMULÜ" (the members of a total).
#include <QDialog>
#include <functional>

#include "engine/PayViews.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace dersova {

class ViewGrid;

// Dialogs of other areas these forms open, connected where those areas join.
struct PayFormLinks {
  std::function<void(QWidget* parent)> CodeDescriptions;           // "KBS Kod Açıklamaları"
  std::function<void(QWidget* parent, int teacherNo)> TeacherCodes;  // "ÖĞRETMENE ÖZEL KBS KODLARI"
};
PayFormLinks& PayLinks();

class TPlDefEditForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPlDefEditForm(QWidget* parent = nullptr);
  // Edits definition f; true when "Tamam" stored it.
  bool Run(OptionRecord& o, int f);

  QComboBox* cbKind;
  QLineEdit* edName1;
  QLineEdit* edName2;
  QLineEdit* edName3;
  QLineEdit* edKbs;
  QLineEdit* edMatrah;
  QComboBox* cbSumDay;
  QPlainTextEdit* Memo;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  OptionRecord* o_ = nullptr;
  int f_ = 0;
};

class TSumForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSumForm(QWidget* parent = nullptr);
  ~TSumForm() override;
  void Run(TIOObj& io, int total);
  // A double-click on a row of the left list / the right list.
  void AddRow(int row);
  void RemoveRow(int row);

  ViewGrid* Candidates;
  ViewGrid* Members;

 private:
  void Rebuild();
  TIOObj* io_ = nullptr;
  int total_ = 0;
  TViewObj left_, right_;
};

class TPlDefListForm : public QDialog {
  Q_OBJECT
 public:
  TPlDefListForm(TIOObj& io, QWidget* parent = nullptr);
  ~TPlDefListForm() override;
  // Shows the list modally; closing saves the term.
  int Open();
  int SelectedDef() const;
  void SelectDef(int f);
  // A double-click on grid row/column (1-based row as in the view).
  void CellDoubleClicked(int row, int col);
  void Properties();
  void TotalFormula();
  void ResetSelected();  // "VARSAYILAN"

  ViewGrid* Grid;
  QPushButton* btnProperties;
  QPushButton* btnTotal;
  QPushButton* btnCodes;
  QPushButton* btnClose;
  QMenu* Menu;
  TPlDefEditForm* EditForm;
  TSumForm* SumForm;

 protected:
  void reject() override;

 private:
  void Refresh();
  TIOObj& io_;
  TViewObj view_;
};

}  // namespace dersova
