/*
 * Implements the per-teacher KBS code dialog and the code-list dialog it opens.
 * TTeacherKbsForm::Run fills a view of the definitions for one teacher and gives the grid a
 * callback over it. Moving the grid's row shows that definition's code in the edit field, and
 * typing in the field writes the code straight into the teacher record and repaints. The Lisans
 * and Y.Lisans-Doktora buttons reset or fill the teacher's codes in one step, then refresh both
 * the field and the grid.
 */
#include "refdata/forms/PayCodeForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "refdata/PayCodes.h"
#include "refdata/forms/FormParts.h"
#include "widgets/FormHelpers.h"
#include "widgets/CellGrid.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"

namespace dersova {

TKbsInfoForm::TKbsInfoForm(QWidget* parent) : QDialog(parent) {
  setObjectName("KbsInfoForm");
  setWindowTitle("KBS Kod Açıklamaları");
  list_ = new QListWidget(this);
  list_->setObjectName("lbCodes");
  // One list line per entry of KbsCodeLines, filled once at construction.
  for (const auto& line : KbsCodeLines()) list_->addItem(Q(line));
  list_->setFont(QFont("Arial", 9));
  auto* close = MakeButton(this, "btnClose", "Kapat");
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(330, 400);
}

TTeacherKbsForm::TTeacherKbsForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  setObjectName("TeacherKbsForm");
  setWindowTitle("ÖĞRETMENE ÖZEL KBS KODLARI");

  name_ = new QLabel(this);
  name_->setObjectName("lblName");
  QFont bold = name_->font();
  bold.setBold(true);
  name_->setFont(bold);

  grid_ = new CellGrid(this, CellGrid::Table::WithHeader);
  grid_->setObjectName("KbsGrid");
  grid_->setMinimumWidth(GridWidth(kPayCodeGridWidths, kPayCodeGridColumns));

  code_ = MakeEdit(this, "edKbs", 3);
  // At most three characters, digits only.
  InstallDigitsOnly(code_);
  bachelor_ = MakeButton(this, "btnLisans", "Lisans");
  master_ = MakeButton(this, "btnMaster", "Y.Lisans-Doktora");
  codes_ = MakeButton(this, "btnCodes", "Kod Açıklamaları");
  close_ = MakeButton(this, "btnClose", "Kapat");
  // The code-list dialog is made once and reused.
  info_ = new TKbsInfoForm(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Adı Soyadı :", this));
  top->addWidget(name_, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel("KBS Kodu", this));
  side->addWidget(code_);
  side->addSpacing(10);
  for (QPushButton* b : {bachelor_, master_, codes_}) side->addWidget(b);
  side->addStretch();
  side->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(grid_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  resize(640, 520);

  connect(grid_, &CellGrid::CurrentRowChanged, this, [this](int) { ShowCode(); });
  connect(code_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Each edit goes straight into the teacher record for the selected definition; with no teacher
    // or no definition it is dropped.
    TeacherType* teacher = Teacher();
    const int f = SelectedDefinition();
    if (!teacher || f == 0) return;
    SetTeacherCode(*teacher, f, S(t));
    grid_->Refresh();
  });
  connect(bachelor_, &QPushButton::clicked, this, [this] {
    // The field is refreshed as well, since the current definition's code may have changed.
    if (TeacherType* t = Teacher()) ClearTeacherCodes(*t);
    ShowCode();
    grid_->Refresh();
  });
  connect(master_, &QPushButton::clicked, this, [this] {
    if (TeacherType* t = Teacher()) SetMasterCodes(*t, io_.Options);
    ShowCode();
    grid_->Refresh();
  });
  // The code list opens modally on every click.
  connect(codes_, &QPushButton::clicked, info_, &QDialog::exec);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

// Looked up by number on every use, so it is null whenever the teacher is not found.
TeacherType* TTeacherKbsForm::Teacher() const { return io_.Teachers.Find(teacherNo_); }

int TTeacherKbsForm::SelectedDefinition() const {
  const int row = grid_->CurrentGridRow();
  // Grid rows 1 to RowCount map to a definition number through view_.Rows; any other row gives 0.
  return (row >= 1 && row <= view_.RowCount) ? view_.Rows[row] : 0;
}

void TTeacherKbsForm::ShowCode() {
  const TeacherType* t = Teacher();
  const int f = SelectedDefinition();
  const QSignalBlocker block(code_);  // showing the entry is no change of it
  // Definition f is 1-based, so f = 2 shows kb[1]; without a teacher or a definition the field is
  // emptied.
  code_->setText(t && f ? Q(t->kb[f - 1].Get()) : QString());
}

int TTeacherKbsForm::Run(int teacherNo) {
  teacherNo_ = teacherNo;
  const TeacherType* t = Teacher();
  // A missing teacher still opens the form, with an empty name.
  name_->setText(t ? Q(t->Name.Get()) : QString());
  FillPayCodeView(view_, io_.Options, teacherNo);
  grid_->SetCells(
      [this](int row, int col, bool selected, bool focused) {
        return PayCodeCell(view_, io_, row, col, selected, focused);
      },
      view_.RowCount, {kPayCodeGridWidths, kPayCodeGridWidths + kPayCodeGridColumns});
  grid_->SetCurrentGridRow(1);
  // Called directly as well, so the field matches the first row even without a row-change report.
  ShowCode();
  grid_->setFocus();
  return exec();
}

// The grids read this form's members: cut them loose before the members go.
TTeacherKbsForm::~TTeacherKbsForm() { ReleaseGrids(this); }

}  // namespace dersova
