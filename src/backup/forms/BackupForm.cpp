/*
 * Lets the user pick a folder through the drive list and the folder list, see the backups in it,
 * save a new backup under a typed name, restore the term from a chosen backup or delete one. Open
 * resets the dialog and calls ShowFolder on the term folder. ShowFolder sets folder_, moves the
 * drive list to that folder's volume, rebuilds the folder list and calls RefreshFiles.
 * RefreshFiles re-lists the backups and calls ApplyButtons, which enables Save, Undo and Delete
 * from the typed name and whether a file is selected. The click handlers run inside Guarded, and
 * restored_ decides whether "Kapat" ends the dialog Accepted or Rejected.
 */
#include "backup/forms/BackupForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "backup/Backup.h"
#include "widgets/AppEvents.h"
#include "store/Calendar.h"
#include "store/LogWriter.h"
#include "store/Text.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {

// Passed as the class name in every WriteLog call of this form, so its log lines carry one common
// name.
constexpr const char* kFormClass = "TBackupForm";

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

// Returns the root of the mounted volume that holds folder, or the path's own root when Qt finds
// no valid volume for it. FillDrives stores these strings as item data and ShowFolder looks them
// up with findData, so both must come from this function for the strings to match.
fs::path VolumeOf(const fs::path& folder) {
  const QStorageInfo info(Q(folder.string()));
  return info.isValid() ? fs::path(S(info.rootPath())) : folder.root_path();
}

}  // namespace

TBackupForm::TBackupForm(QWidget* parent, TIOObj& io) : QDialog(parent), io_(io) {
  setObjectName("BackupForm");
  setWindowTitle("YEDEKLEME VE YEDEKTEN GERİ ALMA");
  setModal(true);

  cbDrive = new QComboBox(this);
  cbDrive->setObjectName("cbDrive");
  lblFolder = new QLabel(this);
  lblFolder->setObjectName("lblFolder");
  // A long path is cut rather than widening the fixed-size form; the tooltip shows it whole.
  lblFolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lbFolders = new QListWidget(this);
  lbFolders->setObjectName("lbFolders");
  lbFiles = new QListWidget(this);
  lbFiles->setObjectName("lbFiles");
  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  // kBackupNameMax also caps pasted text, because the textEdited filter below runs on what the
  // line edit has already cut to length.
  edName->setMaxLength(kBackupNameMax);
  // The name field keeps what BackupNameKey keeps: letters upper-cased, digits and "-".
  InstallKeyMapping(edName, [](const QString& text) {
    QString kept;
    for (char32_t c : text.toUcs4())
      if (const char32_t k = BackupNameKey(c); k != 0 && k != kBackspace) kept += QChar(static_cast<char16_t>(k));
    return kept;
  });
  lblHint = new QLabel(kBackupFormHint, this);
  lblHint->setObjectName("lblHint");
  btnSave = Button(this, "btnSave", "Kaydet");
  btnUndo = Button(this, "btnUndo", "Geri Al");
  btnDel = Button(this, "btnDel", "Sil");
  btnClose = Button(this, "btnClose", "Kapat");

  auto* grid = new QGridLayout;
  grid->addWidget(cbDrive, 0, 0, 1, 2);
  grid->addWidget(lblFolder, 1, 0, 1, 2);
  grid->addWidget(lbFolders, 2, 0);
  grid->addWidget(lbFiles, 2, 1);
  grid->addWidget(lblHint, 3, 0, 1, 2);
  grid->addWidget(edName, 4, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSave);
  buttons->addWidget(btnUndo);
  buttons->addWidget(btnDel);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
  // The form has a fixed size; this is why lblFolder above ignores its preferred width.
  setFixedSize(420, 370);

  // QComboBox::activated fires only on a choice by the user. The setCurrentIndex call in
  // ShowFolder therefore does not call ShowFolder again.
  connect(cbDrive, &QComboBox::activated, this, [this](int i) {
    Guarded(this, [&] { ShowFolder(S(cbDrive->itemData(i).toString())); });
  });
  // Each item holds its full path under Qt::UserRole, and the ".." item holds the parent path, so
  // activating either one moves into that folder.
  connect(lbFolders, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Guarded(this, [&] { ShowFolder(S(item->data(Qt::UserRole).toString())); });
  });
  // Undo and Delete depend on a selected row, so they follow every change of the current row,
  // including the -1 left after the list is cleared.
  connect(lbFiles, &QListWidget::currentRowChanged, this, [this] { ApplyButtons(); });
  // Pasted text follows the typing rule as well.
  connect(edName, &QLineEdit::textEdited, this, [this](const QString& t) {
    // setText emits textChanged but not textEdited, so this filter does not run again on its own
    // result.
    const QString kept = Q(FilterBackupName(S(t)));
    if (kept != t) edName->setText(kept);
    ApplyButtons();
  });
  // Also catches clear() calls made in code, as in Open and SaveClick, which emit textChanged but
  // not textEdited.
  connect(edName, &QLineEdit::textChanged, this, [this] { ApplyButtons(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SaveClick(); }); });
  connect(btnUndo, &QPushButton::clicked, this, [this] { Guarded(this, [this] { UndoClick(); }); });
  connect(btnDel, &QPushButton::clicked, this, [this] { Guarded(this, [this] { DelClick(); }); });
  // The dialog ends Accepted only when a restore succeeded during this opening; otherwise it ends
  // Rejected.
  connect(btnClose, &QPushButton::clicked, this, [this] { restored_ ? accept() : reject(); });
}

// The form is reused for every opening, so restored_ and the name are reset here. The name is
// cleared before ShowFolder so that ApplyButtons, reached through RefreshFiles, sees an empty
// name.
int TBackupForm::Open() {
  restored_ = false;
  edName->clear();
  FillDrives();
  ShowFolder(io_.TermFolder);
  edName->setFocus();
  return exec();
}

// The term folder's volume is put in first, so ShowFolder finds it even when Qt does not list that
// volume as ready. Sorting and then unique removes the usual duplicate: for example C:/ from the
// term plus C:/ and D:/ from Qt gives [C:/, C:/, D:/], which becomes [C:/, D:/].
void TBackupForm::FillDrives() {
  cbDrive->clear();
  std::vector<fs::path> roots{VolumeOf(io_.TermFolder)};
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady()) roots.emplace_back(S(v.rootPath()));
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (const fs::path& r : roots) cbDrive->addItem(Q(r.string()), Q(r.string()));
}

void TBackupForm::ShowFolder(const fs::path& folder) {
  folder_ = folder;
  // If the volume is not in the list, the drive list keeps its previous choice while the folder
  // still changes.
  const int drive = cbDrive->findData(Q(VolumeOf(folder).string()));
  if (drive >= 0) cbDrive->setCurrentIndex(drive);
  lblFolder->setText(Q(folder.string()));
  lblFolder->setToolTip(lblFolder->text());

  lbFolders->clear();
  // A root such as "/" or "C:/" has no relative part, so no ".." item is offered above a root.
  if (folder.has_relative_path()) {
    auto* up = new QListWidgetItem("..", lbFolders);
    up->setData(Qt::UserRole, Q(folder.parent_path().string()));
  }
  std::vector<fs::path> subs;
  std::error_code ec;
  // The error_code overloads make an unreadable folder give an empty or partial list instead of
  // throwing; the loop stops at the first error.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code dec;
    // An entry whose type cannot be read is treated as not a folder and is skipped.
    if (it->is_directory(dec)) subs.push_back(it->path());
  }
  // The entries are sorted by full path. All of them share the same parent, so this gives name
  // order.
  std::sort(subs.begin(), subs.end());
  for (const fs::path& s : subs) {
    auto* item = new QListWidgetItem(Q(s.filename().string()), lbFolders);
    item->setData(Qt::UserRole, Q(s.string()));
  }
  RefreshFiles();
}

// After clear() no file row is current, so Undo and Delete stay off until the user picks a file.
void TBackupForm::RefreshFiles() {
  lbFiles->clear();
  for (const std::string& name : ListBackupFiles(folder_)) lbFiles->addItem(Q(name));
  ApplyButtons();
}

void TBackupForm::ApplyButtons() {
  const BackupButtons b = BackupButtonsEnabled(S(edName->text()), lbFiles->currentRow() >= 0);
  btnSave->setEnabled(b.save);
  btnUndo->setEnabled(b.undo);
  btnDel->setEnabled(b.del);
}

// Returns an empty path when no file is selected; the click handlers take an empty path to mean
// "nothing to do".
fs::path TBackupForm::SelectedFile() const {
  const QListWidgetItem* item = lbFiles->currentItem();
  return item ? folder_ / S(item->text()) : fs::path();
}

// Save is disabled for an empty name, but the check is repeated here. If BackupTerm throws, the
// list refresh, the clearing of the name and the closing log line are all skipped, so the typed
// name stays in the field.
void TBackupForm::SaveClick() {
  const std::string name = S(edName->text());
  if (name.empty()) return;
  const fs::path archive = BackupPath(folder_, name);
  WriteLog(kFormClass, "btnSaveClick", BackupStartLogLine(archive));
  BackupTerm(io_, folder_, name);
  // The list is refreshed before the message so that the new backup already shows behind it.
  RefreshFiles();
  edName->clear();
  WriteLog(kFormClass, "btnSaveClick", kBackupDoneLogLine);
  ShowWarning(BackupDoneText(archive));
}

void TBackupForm::UndoClick() {
  const fs::path archive = SelectedFile();
  if (archive.empty()) return;
  // Every data file is replaced: asked first, and the current files are kept as a backup.
  const QDateTime now = QDateTime::currentDateTime();
  // The name for the copy of the current files is built from today's date and the current hour and
  // minute. It is built before the question, so the user sees the name the copy will get.
  const std::string keptName = PreRestoreBackupName(TodayDate(), now.time().hour(), now.time().minute());
  if (!AskWarning(RestoreQuestion(archive, keptName))) return;
  WriteLog(kFormClass, "btnUndoClick", RestoreStartLogLine(archive));
  fs::path kept;
  try {
    kept = RestoreTermKeepingCurrent(io_, archive, keptName);
  } catch (const OtherYearError& e) {
    if (!AskWarning(e.what())) return;
    kept = RestoreTermKeepingCurrent(io_, archive, keptName, true);
  }
  WriteLog(kFormClass, "btnUndoClick", "Önceki veriler \"" + kept.string() + "\" konumuna yedeklendi.");
  ShowWarning(std::string(kRestoreDoneText) + "\n\n" + KeptBeforeRestoreText(kept));
  RefreshFiles();
  // Set only after the restore returned, so a restore that throws or is declined leaves "Kapat"
  // ending Rejected.
  restored_ = true;
  WriteLog(kFormClass, "btnUndoClick", kRestoreDoneLogLine);
}

void TBackupForm::DelClick() {
  const fs::path archive = SelectedFile();
  if (archive.empty()) return;
  // The destructor calls RefreshFiles on every exit from this point on: when the user declines,
  // when DeleteBackup throws, and on success.
  struct Refresh {
    TBackupForm* f;
    ~Refresh() { f->RefreshFiles(); }
  } refresh{this};
  if (!AskWarning(DeleteBackupQuestion(archive))) return;
  WriteLog(kFormClass, "btnDelClick", DeleteBackupLogLine(archive));
  DeleteBackup(archive);
  WriteLog(kFormClass, "btnDelClick", kDeleteDoneLogLine);
}

}  // namespace dersova
