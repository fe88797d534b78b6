/*
 * Builds two modal dialogs that work on one Engine. TProgramAlForm::Run stores the week's first
 * day, the teacher and the shown month, then fills the range label, the archive list, the three
 * option boxes and the copy table before exec. "Tamam", Enter or a double-click on an archive
 * calls Load. Load either loads one week through LoadProgramArchive or the whole month through
 * LoadProgramMonth, and records loadedMonth_/monthSaved_ for the caller. The option boxes and
 * copy-table toggles write straight into e_.io.Options. TTeacherTransferForm::exec lists the
 * companion programs read through TPrmObj, and "Tamam" hands the chosen program's folder to
 * TTransObj::TransferTeachers.
 */
#include "schedule/forms/LoadForms.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QHideEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "schedule/EditorCells.h"
#include "schedule/PrmObj.h"
#include "schedule/ProgramLoad.h"
#include "schedule/TransObj.h"
#include "store/Calendar.h"
#include "store/SaveFailure.h"
#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

TProgramAlForm::TProgramAlForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TProgramAlForm");
  setWindowTitle("PROGRAM AL");
  resize(620, 520);
  auto* root = new QVBoxLayout(this);
  lbWeek = new QLabel(this);
  lbWeek->setObjectName("lbWeek");
  QFont bold = lbWeek->font();
  bold.setBold(true);
  lbWeek->setFont(bold);
  root->addWidget(lbWeek);
  auto* range = new QHBoxLayout;
  rbWeek = new QRadioButton("Yalnızca bu hafta", this);
  rbWeek->setObjectName("rbWeek");
  rbMonth = new QRadioButton("Ayın bütün haftaları", this);
  rbMonth->setObjectName("rbMonth");
  rbWeek->setChecked(true);
  range->addWidget(rbWeek);
  range->addWidget(rbMonth);
  range->addStretch();
  root->addLayout(range);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Uygulanan Programlar", this));
  Archives = new QListWidget(this);
  Archives->setObjectName("Archives");
  left->addWidget(Archives, 1);
  cbGuidance = new QCheckBox("Sözleşmelilerde rehberlik dersini normal ders yap", this);
  cbGuidance->setObjectName("cbGuidance");
  cbTeacherSettings = new QCheckBox("Öğretmen Ayarlarını Kopyala", this);
  cbTeacherSettings->setObjectName("cbTeacherSettings");
  cbClassTeachers = new QCheckBox("Sınıf ve Ana Sınıf Öğretmenlerini Kopyala", this);
  cbClassTeachers->setObjectName("cbClassTeachers");
  left->addWidget(cbGuidance);
  left->addWidget(cbTeacherSettings);
  left->addWidget(cbClassTeachers);
  body->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("ÖNCEKİ HAFTADAN KOPYALA", this));
  CopyList = MakeSelectList(this, "CopyList", {"No", "Adı-1", "Kopyala"}, {30, 170, 60});
  right->addWidget(CopyList, 1);
  body->addLayout(right, 1);
  root->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  btnEdit = NamedButton(this, "Program Düzenle", "btnEdit");
  btnOk = NamedButton(this, "Tamam", "btnOk");
  btnCancel = NamedButton(this, "İptal", "btnCancel");
  btnOk->setDefault(true);
  btnOk->setAutoDefault(true);
  buttons->addWidget(btnEdit);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  root->addLayout(buttons);

  // rbWeek and rbMonth are auto-exclusive siblings, so watching rbMonth's toggled catches a change
  // in either direction. Both the label and the copy candidates depend on the range, because
  // CopyCandidates is asked for month_ or for the single week f_.
  connect(rbMonth, &QRadioButton::toggled, this, [this] {
    ShowRange();
    FillCopyList();
  });
  connect(Archives, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // Enter or a double-click on an archive is "Tamam".
  connect(Archives, &QListWidget::itemActivated, this, [this] {
    if (Load()) accept();
  });
  connect(cbGuidance, &QCheckBox::clicked, this, [this](bool on) {
    e_.io.Options.ContractGuidanceAsLesson = on ? 1 : 0;
    e_.io.SaveOptions();  // this switch is written at once
  });
  // The stored byte is the inverse of the box: ticked writes 0 and unticked writes 1, and Run
  // reads it back the same way. Unlike cbGuidance, neither this box nor cbClassTeachers calls
  // SaveOptions here.
  connect(cbTeacherSettings, &QCheckBox::clicked, this,
          [this](bool on) { e_.io.Options.SettingByte(6578) = on ? 0 : 1; });
  connect(cbClassTeachers, &QCheckBox::clicked, this,
          [this](bool on) { e_.io.Options.SettingByte(6614) = on ? 1 : 0; });
  // A double-click flips the OnProgramLoad flag of the pay definition shown in that row between 0
  // and 1. The list is then rebuilt so the "Kopyala" column shows the new state, and the clicked
  // row is selected again.
  connect(CopyList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // Guards against a row index that no longer matches defs_, e.g. a stray click on an empty
    // area.
    if (row < 0 || row >= static_cast<int>(defs_.size())) return;
    Byte& b = e_.io.Options.PayDef(defs_[row]).OnProgramLoad;
    b = b ? 0 : 1;
    FillCopyList();
    CopyList->setCurrentCell(row, 0);
  });
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (Load()) accept();
  });
  // With no onEdit callback set, the button only returns focus to the archive list.
  connect(btnEdit, &QPushButton::clicked, this, [this] {
    const auto archive = Selected();
    if (!archive.empty() && onEdit) onEdit(archive);
    Archives->setFocus();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The list shows bare file names, so the full path is TermFolder joined with the item's text. An
// empty path means no row is current, and Load and "Program Düzenle" both treat it as "nothing
// chosen".
std::filesystem::path TProgramAlForm::Selected() const {
  const QListWidgetItem* item = Archives->currentItem();
  return item ? e_.io.TermFolder / S(item->text()) : std::filesystem::path();
}

void TProgramAlForm::FillArchives() {
  Archives->clear();
  for (const std::string& name : AppliedPrograms(e_.io)) Archives->addItem(Q(name));
  // Selecting the first archive makes "Tamam" usable at once, because UpdateButtons keys on the
  // current item.
  if (Archives->count() > 0) Archives->setCurrentRow(0);
}

// defs_ holds pay-definition numbers by row. Row i shows defs_[i], the first cell numbered i+1,
// and three columns from CopyListText. The previous current row is remembered so a refill after a
// toggle keeps the user's place.
void TProgramAlForm::FillCopyList() {
  const int keep = CopyList->currentRow();
  defs_ = rbMonth->isChecked() ? CopyCandidates(e_, month_, t_) : CopyCandidates(e_, f_, t_);
  CopyList->setRowCount(static_cast<int>(defs_.size()));
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i)
    SetListRow(CopyList, i,
           {CopyListText(e_.io.Options, i + 1, defs_[i], 0), CopyListText(e_.io.Options, i + 1, defs_[i], 1),
            CopyListText(e_.io.Options, i + 1, defs_[i], 2)});
  // The row is restored only when it still exists. For example, row 4 is not restored after the
  // list shrinks to 3 rows.
  if (keep >= 0 && keep < CopyList->rowCount()) CopyList->setCurrentCell(keep, 0);
}

void TProgramAlForm::UpdateButtons() {
  const bool any = Archives->currentItem() != nullptr;
  btnOk->setEnabled(any);
  btnEdit->setEnabled(any);
}

void TProgramAlForm::ShowRange() {
  lbWeek->setText(Q(rbMonth->isChecked() ? MonthWeeksText(month_) : WeekText(e_.io, f_)));
}

// The two result flags are reset so that an earlier run's month load is not reported again. An
// invalid month disables the month option and forces the week option, so Load then takes the
// single-week path.
int TProgramAlForm::Run(int f, int teacher, const DisplayPeriod& month) {
  f_ = f;
  t_ = teacher;
  month_ = month;
  loadedMonth_ = monthSaved_ = false;
  rbMonth->setEnabled(month.Valid());
  if (!month.Valid()) rbWeek->setChecked(true);
  ShowRange();
  FillArchives();
  const OptionRecord& o = e_.io.Options;
  cbGuidance->setChecked(o.ContractGuidanceAsLesson != 0);
  cbTeacherSettings->setChecked(o.SettingByte(6578) == 0);
  cbClassTeachers->setChecked(o.SettingByte(6614) != 0);
  FillCopyList();
  UpdateButtons();
  Archives->setFocus();
  // The saved geometry is valid only after a first hide, so the first opening keeps the default
  // size and placement.
  if (lastGeometry_.isValid()) setGeometry(lastGeometry_);
  return exec();
}

// The geometry is stored on every hide, whether the dialog was accepted or rejected.
void TProgramAlForm::hideEvent(QHideEvent* e) {
  lastGeometry_ = geometry();
  QDialog::hideEvent(e);
}

// A false return keeps the dialog open, because every caller accepts only on true.
bool TProgramAlForm::Load() {
  const auto archive = Selected();
  if (archive.empty()) return false;
  // month_.Valid() is checked again here, since the radio choice can outlive the month it was made
  // for.
  if (rbMonth->isChecked() && month_.Valid()) {
    MonthLoadReport report;
    try {
      LoadProgramMonth(e_, archive, month_, t_, /*recalc=*/true, report);
    } catch (const std::exception& ex) {
      // An empty report.weeks means the exception came before any week was loaded, so it is
      // treated as a plain failure.
      if (report.weeks.empty()) {
        ShowWarning(std::string("Program alınamadı: ") + ex.what());
        return false;
      }
      // Loaded and calculated, only the save failed: the workspace shows the month and
      // saves again when it closes.
      ShowWarning(MonthLoadReportMessage(e_.io, report) + "\n" + SaveFailureMessage(ex, e_.io.TermFolder));
      // monthSaved_ stays false here, which is what tells the caller to save again.
      loadedMonth_ = true;
      return true;
    }
    loadedMonth_ = true;
    // report.saved carries whether the save inside LoadProgramMonth succeeded.
    monthSaved_ = report.saved;
    ShowWarning(MonthLoadReportMessage(e_.io, report));
    return true;
  }
  LoadReport report;
  try {
    report = LoadProgramArchive(e_, archive, f_, t_);
  } catch (const std::exception& ex) {
    ShowWarning(std::string("Program alınamadı: ") + ex.what());
    return false;
  }
  // Teachers the program did not reach are told, so that a misspelt name is seen now.
  if (const std::string text = LoadReportMessage(e_.io, report); !text.empty()) ShowWarning(text);
  return true;
}

// onExcel starts as a placeholder that only shows a message; the "Excel'den Al" button calls it
// and then always accepts.
TTeacherTransferForm::TTeacherTransferForm(Engine& e, QWidget* parent) : QDialog(parent), e_(e) {
  setObjectName("TTeacherTransferForm");
  setWindowTitle("ÖĞRETMENLERİ AL");
  resize(330, 420);
  auto* root = new QVBoxLayout(this);
  List = MakeSelectList(this, "List", {"No", "Program"}, {30, 200});
  root->addWidget(List, 1);
  auto* buttons = new QHBoxLayout;
  btnExcel = NamedButton(this, "Excel'den Al", "btnExcel");
  btnOk = NamedButton(this, "Tamam", "btnOk");
  btnCancel = NamedButton(this, "İptal", "btnCancel");
  btnOk->setDefault(true);
  btnOk->setAutoDefault(true);
  buttons->addWidget(btnExcel);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  root->addLayout(buttons);
  onExcel = [] { ShowWarning("Excel'den öğretmen alma bu sürümde henüz hazır değil."); };

  // The dialog is accepted whether or not a valid row was chosen or the transfer threw. A thrown
  // error only produces a warning.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    const int row = List->currentRow();
    if (row >= 0 && row < static_cast<int>(programs_.size())) {
      // A fresh TPrmObj given only CompanionRoot is used to turn the stored program number into
      // that program's folder.
      TPrmObj prm;
      prm.CompanionRoot = e_.io.CompanionRoot;
      TTransObj trans(e_);
      try {
        trans.TransferTeachers(prm.ProgramFolder(programs_[row]));
      } catch (const std::exception& ex) {
        ShowWarning(std::string("Öğretmenler alınamadı: ") + ex.what());
      }
    }
    accept();
  });
  connect(btnExcel, &QPushButton::clicked, this, [this] {
    if (onExcel) onExcel();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The list is rebuilt on every opening. programs_ keeps each row's ProgramNo in row order, so a
// row index maps straight to a program number, while the "No" column shows i+1.
int TTeacherTransferForm::exec() {
  TPrmObj prm;
  prm.CompanionRoot = e_.io.CompanionRoot;
  prm.ReadPrograms();
  // Every program is listed: the list scrolls rather than cutting programs off.
  programs_.clear();
  List->setRowCount(prm.Programs.Count());
  for (int i = 0; i < prm.Programs.Count(); ++i) {
    programs_.push_back(prm.Programs.Items[i].ProgramNo);
    SetListRow(List, i, {std::to_string(i + 1), prm.Programs.Items[i].ProgramName.Get()});
  }
  if (List->rowCount() > 0) List->setCurrentCell(0, 0);
  List->setFocus();
  return QDialog::exec();
}

}  // namespace dersova
