/*
 * Provides the dialogs around companion lesson programs. TProgramsForm lists companion programs
 * and the .zip archives in the chosen program's folder, packs each chosen program, fetches an
 * archive from the server on a worker, and opens TAppliedForm or TProgramEditForm. TAppliedForm
 * manages the .rar applied programs in the term folder: it saves the prepared program under a
 * name, deletes, imports a FET timetable and opens the editor. TProgramEditForm opens an archive
 * into a TPrmObj, places and unplaces common lessons in a teacher's week grid, and writes back
 * through CloseProgramEdit when it closes. Its "Dersler" button uses TLessonsForm, which uses
 * TLinkForm for a lesson's PayLink, and "Düzelt" uses TPrgTeacherEditForm; each child form is
 * built once and refills from current data on every Run.
 */
#include "schedule/forms/ProgramForms.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "schedule/EditorCells.h"
#include "schedule/FetImport.h"
#include "schedule/ProgramArchive.h"
#include "schedule/ReceiveProgram.h"
#include "store/GridCell.h"
#include "widgets/ProgressPanel.h"
#include "widgets/CellGrid.h"
#include "widgets/FormHelpers.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/ViewGrid.h"
#include "widgets/WarningDialog.h"

namespace dersova {

namespace {


// Made the dialog's default button, so Enter in a field presses "Tamam".
QPushButton* OkButton(QWidget* parent) {
  auto* b = NamedButton(parent, "Tamam", "btnOk");
  b->setDefault(true);
  b->setAutoDefault(true);
  return b;
}

// File-system errors of these forms are shown, and the form stays usable.
template <typename F>
bool Try(const char* what, F&& f) {
  // Only std::exception is caught; anything else propagates. The false return lets callers skip
  // their follow-up steps after a shown failure.
  try {
    f();
    return true;
  } catch (const std::exception& ex) {
    ShowWarning(std::string(what) + ": " + ex.what());
    return false;
  }
}

// Returns the regular files in folder whose names end with ext, compared after ASCII lower-casing,
// sorted. ext must be given lower-case with its dot, 4 characters. An unreadable or missing folder
// stops the loop through ec and yields a shorter or empty list, never an exception. For example,
// "PROG.RAR" becomes "prog.rar" and matches ".rar", while a file named just ".rar" is skipped
// because the name must be longer than 4.
QStringList FilesOf(const fs::path& folder, const char* ext) {
  QStringList names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string(), low = n;
    // Only A–Z are lowered; other bytes, including UTF-8 Turkish letters, are compared as they
    // are.
    for (auto& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (it->is_regular_file(ec) && low.size() > 4 && low.substr(low.size() - 4) == ext) names << Q(n);
  }
  // QStringList::sort is case-sensitive by default, so upper-case names sort before lower-case
  // ones.
  names.sort();
  return names;
}

}  // namespace

// --- "ÖĞRETMENLER - DÜZENLE" ---

TPrgTeacherEditForm::TPrgTeacherEditForm(QWidget* parent) : QDialog(parent) {
  // The name is required and capped at 30 characters; the branch may be empty and is capped at 40.
  // The "Tamam" click checks the name again rather than relying only on the button's enabled
  // state.
  setObjectName("TPrgTeacherEditForm");
  setWindowTitle("ÖĞRETMENLER - DÜZENLE");
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel("Adı Soyadı", this));
  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  edName->setMaxLength(30);
  root->addWidget(edName);
  root->addWidget(new QLabel("Branşı", this));
  edBranch = new QLineEdit(this);
  edBranch->setObjectName("edBranch");
  edBranch->setMaxLength(40);
  root->addWidget(edBranch);
  InstallTurkishUpper(edName);
  InstallTurkishUpper(edBranch);
  auto* row = new QHBoxLayout;
  btnOk = OkButton(this);
  auto* cancel = NamedButton(this, "İptal", "btnCancel");
  row->addStretch();
  row->addWidget(btnOk);
  row->addWidget(cancel);
  root->addLayout(row);
  connect(edName, &QLineEdit::textChanged, this, [this](const QString& t) { btnOk->setEnabled(!t.isEmpty()); });
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (!edName->text().isEmpty()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(360, 160);
}

// The teacher's fields are copied into the editors and written back only on accept, so "İptal"
// leaves t unchanged.
int TPrgTeacherEditForm::Run(PrgTeacher& t) {
  edName->setText(Q(t.PrgName.Get()));
  edBranch->setText(Q(t.PrgBranch.Get()));
  btnOk->setEnabled(!edName->text().isEmpty());
  edName->setFocus();
  const int r = exec();
  if (r == QDialog::Accepted) {
    t.PrgName.Set(S(edName->text()));  // cut to 30 and 40 by the fields
    t.PrgBranch.Set(S(edBranch->text()));
  }
  return r;
}

// --- link dialog ---

TLinkForm::TLinkForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  // edLink shows the name of the lesson's current link, and Defs lists the linkable pay
  // definitions. The link is chosen by double-clicking a row, not by typing.
  setObjectName("TLinkForm");
  setWindowTitle("Ek Ders Bağlantısı");
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel("Ek Ders Bağlantısı", this));
  edLink = new QLineEdit(this);
  edLink->setObjectName("edLink");
  edLink->setMaxLength(8);
  root->addWidget(edLink);
  Defs = MakeSelectList(this, "Defs", {"", ""}, {25, 165});
  Defs->horizontalHeader()->hide();
  QFont f("Calibri");
  f.setPointSize(9);
  Defs->setFont(f);
  root->addWidget(Defs, 1);
  auto* row = new QHBoxLayout;
  btnOk = OkButton(this);
  auto* cancel = NamedButton(this, "İptal", "btnCancel");
  row->addStretch();
  row->addWidget(btnOk);
  row->addWidget(cancel);
  root->addLayout(row);
  // Fill then reselects the row whose number equals the new PayLink and rewrites edLink with its
  // name.
  connect(Defs, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    if (!lesson_ || r < 0 || r >= static_cast<int>(defs_.size())) return;
    lesson_->PayLink = defs_[r];  // set at once; "İptal" keeps it
    Fill();
  });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(260, 480);
}

// defs_ is rebuilt from LinkableDefs on each call, so row i always maps to defs_[i]. With no
// lesson_ set, no row is made current and edLink is left empty.
void TLinkForm::Fill() {
  defs_ = LinkableDefs(io_.Options);
  Defs->setRowCount(static_cast<int>(defs_.size()));
  for (int i = 0; i < static_cast<int>(defs_.size()); ++i) {
    const PayDefEntry& d = io_.Options.PayDef(defs_[i]);
    auto* no = new QTableWidgetItem(QString::number(i + 1));
    // The other grids' rule: a text colour that would vanish on its background
    // (both 0 for definition 9) is painted black or white instead.
    no->setBackground(ColorOf(d.BackColor));
    no->setForeground(ColorOf(ReadableTextColor(d.BackColor, d.TextColor)));
    Defs->setItem(i, 0, no);
    Defs->setItem(i, 1, new QTableWidgetItem(Q(d.LongName.Get())));
    if (lesson_ && defs_[i] == lesson_->PayLink) Defs->setCurrentCell(i, 1);
  }
  edLink->setText(lesson_ ? Q(LinkName(io_.Options, lesson_->PayLink)) : QString());
}

// lesson_ points at the caller's lesson while the dialog runs. On accept, an emptied edLink clears
// the link to 0, which is how a link is removed; any other typed text is not read back.
bool TLinkForm::Run(PrgLesson& lesson) {
  lesson_ = &lesson;
  Fill();
  Defs->setFocus();
  const bool ok = exec() == QDialog::Accepted;
  if (ok && edLink->text().isEmpty()) lesson.PayLink = 0;
  return ok;
}

// --- lesson list ---

TLessonsForm::TLessonsForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io), link_(new TLinkForm(io, this)) {
  setObjectName("TLessonsForm");
  setWindowTitle("DERSLER");
  auto* root = new QVBoxLayout(this);
  List = MakeSelectList(this, "List", {"No", "Dersin Adı", "HDS", "Ek Ders Bağlantısı"}, {30, 200, 30, 150});
  QFont f("Arial");
  f.setPointSize(9);
  List->setFont(f);
  root->addWidget(List, 1);
  auto* row = new QHBoxLayout;
  auto* linkBtn = NamedButton(this, "Ek Ders Bağlantısı", "btnLink");
  auto* close = NamedButton(this, "Kapat", "btnClose");
  row->addWidget(linkBtn);
  row->addStretch();
  row->addWidget(close);
  root->addLayout(row);
  // Shared by the button and a double-click. The list is refilled even when the link dialog is
  // cancelled, because a double-click inside it may already have changed PayLink. Recompute runs
  // only on acceptance.
  auto openLink = [this] {
    const int r = List->currentRow();
    if (!prm_ || r < 0 || r >= static_cast<int>(lessons_.size())) return;
    if (PrgLesson* l = prm_->Lessons.Find(lessons_[r]); l && link_->Run(*l)) prm_->Recompute();
    Fill();
    List->setCurrentCell(r, 1);
    List->setFocus();
  };
  connect(linkBtn, &QPushButton::clicked, this, openLink);
  connect(List, &QTableWidget::cellDoubleClicked, this, openLink);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(460, 560);
}

// lessons_ holds lesson numbers by row for openLink's Find. prm_ must be set first, which Run
// does.
void TLessonsForm::Fill() {
  lessons_ = ListedLessons(*prm_);
  List->setRowCount(static_cast<int>(lessons_.size()));
  for (int i = 0; i < static_cast<int>(lessons_.size()); ++i) {
    std::vector<std::string> texts;
    for (int c = 0; c < 4; ++c) texts.push_back(LessonListText(*prm_, io_.Options, i + 1, lessons_[i], c));
    SetListRow(List, i, texts);
  }
}

// prm_ is kept after exec, but it is only read from within this Run.
void TLessonsForm::Run(TPrmObj& prm) {
  prm_ = &prm;
  Fill();
  if (List->rowCount() > 0) List->setCurrentCell(0, 1);
  List->setFocus();
  exec();
}

// --- program editor ---

TProgramEditForm::TProgramEditForm(TIOObj& io, QWidget* parent)
    : QDialog(parent), io_(io), lessons_(new TLessonsForm(io, this)), teacherEdit_(new TPrgTeacherEditForm(this)) {
  // lessons_ and teacherEdit_ are built once with this as parent and reused.
  setObjectName("TProgramEditForm");
  setWindowTitle("PROGRAM DÜZENLE");
  FitLargeWindow(this, {1300, 700}, {1000, 560});  // a laptop screen with its taskbar
  auto* root = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  Teachers = MakeSelectList(this, "Teachers", {"No", "Öğretmenin Adı", "Toplam", "Kal."}, {25, 150, 125, 30});
  Teachers->horizontalHeader()->setStretchLastSection(false);
  // That is 354 px.
  Teachers->setFixedWidth(25 + 150 + 125 + 30 + 24);  // every column and the scroll bar
  left->addWidget(Teachers, 1);
  auto* counter = new QHBoxLayout;
  counter->addWidget(new QLabel("Yerleşmeyen Ders Sayısı", this));
  lbUnplaced = new QLabel(this);
  lbUnplaced->setObjectName("lbUnplaced");
  counter->addWidget(lbUnplaced);
  counter->addStretch();
  left->addLayout(counter);
  root->addLayout(left, 0);
  auto* right = new QVBoxLayout;
  Commons = MakeSelectList(this, "Commons", {"Sınıf", "Dersin Adı", "HDS", "Kal."}, {50, 200, 30, 30});
  Commons->setMaximumHeight(210);
  Commons->horizontalHeader()->setStretchLastSection(false);
  right->addWidget(Commons);
  WeekGrid = new CellGrid(this);
  WeekGrid->setObjectName("WeekGrid");
  QFont f("Calibri");
  f.setPointSize(8);
  WeekGrid->setFont(f);
  WeekGrid->horizontalHeader()->setFixedHeight(22);
  WeekGrid->verticalHeader()->setDefaultSectionSize(44);  // two lines of 20 px
  WeekGrid->SetFrameSelection(0x0000FF);  // red frame
  right->addWidget(WeekGrid, 1);
  auto* buttons = new QHBoxLayout;
  btnLessons = NamedButton(this, "Dersler", "btnLessons");
  btnEdit = NamedButton(this, "Düzelt", "btnEditTeacher");
  btnClose = NamedButton(this, "Kapat", "btnClose");
  buttons->addWidget(btnLessons);
  buttons->addWidget(btnEdit);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  right->addLayout(buttons);
  root->addLayout(right, 1);

  // A teacher change needs new commons; a commons change only repaints, because the grid's cell
  // callback reads CommonNo each time it paints.
  connect(Teachers, &QTableWidget::currentCellChanged, this, [this] { FillCommons(); });
  connect(Commons, &QTableWidget::currentCellChanged, this, [this] { WeekGrid->Model()->Repaint(); });
  // Grid row 0 is day 1, hence +1. The column is passed as the period: column 0 is the day label,
  // so period 1 is column 1.
  connect(WeekGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    CellDoubleClicked(i.row() + 1, i.column());
  });
  // Return, Enter and Space act like a double-click on the current cell. Other keys return false
  // so the grid's normal handling proceeds.
  WeekGrid->KeyHandler = [this](QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter && e->key() != Qt::Key_Space) return false;
    const QModelIndex i = WeekGrid->currentIndex();
    if (i.isValid()) CellDoubleClicked(i.row() + 1, i.column());
    return true;
  };
  // Link changes made in the lesson list can change the teachers' totals, so the teacher list is
  // refilled afterwards.
  connect(btnLessons, &QPushButton::clicked, this, [this] {
    lessons_->Run(prm_);
    FillTeachers();
    WeekGrid->setFocus();
  });
  // The teacher at the current row is edited in place in prm_, and the list is refilled only when
  // the edit was accepted.
  connect(btnEdit, &QPushButton::clicked, this, [this] {
    const int r = Teachers->currentRow();
    if (r >= 0 && r < prm_.Teachers.Count() && teacherEdit_->Run(prm_.Teachers.Items[r]) == QDialog::Accepted)
      FillTeachers();
    Teachers->setFocus();
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Rows match prm_.Teachers.Items by index because FillTeachers lists them in order. 0 means no row
// is current.
int TProgramEditForm::TeacherNo() const {
  const int r = Teachers->currentRow();
  return r >= 0 && r < prm_.Teachers.Count() ? prm_.Teachers.Items[r].PrgTeacherNo : 0;
}

// Returns 0 when no common lesson is selected, which CellDoubleClicked treats as nothing to place.
int TProgramEditForm::CommonNo() const {
  const int r = Commons->currentRow();
  return r >= 0 && r < static_cast<int>(commons_.size()) ? commons_[r] : 0;
}

// Signals are blocked so setting the current cell does not trigger FillCommons a second time; it
// is called once explicitly at the end. The unplaced-lesson counter is refreshed here too.
void TProgramEditForm::FillTeachers() {
  const int keep = std::max(0, Teachers->currentRow());
  const QSignalBlocker block(Teachers);
  Teachers->setRowCount(prm_.Teachers.Count());
  for (int i = 0; i < prm_.Teachers.Count(); ++i) {
    std::vector<std::string> texts;
    for (int c = 0; c < 4; ++c) texts.push_back(EditorTeacherText(prm_, i + 1, c));
    SetListRow(Teachers, i, texts);
  }
  // With no teachers the row count is 0, so keep 0 is out of range and nothing is selected.
  if (keep < Teachers->rowCount()) Teachers->setCurrentCell(keep, 1);
  lbUnplaced->setText(QString::number(prm_.Unplaced()));
  FillCommons();
}

// The previous row is clamped to the new list: keep 5 with 3 rows selects row 2. The grid is
// repainted because its cells depend on both the teacher and the common.
void TProgramEditForm::FillCommons() {
  const int keep = std::max(0, Commons->currentRow());
  const int t = TeacherNo();
  const QSignalBlocker block(Commons);
  commons_ = CommonsOfTeacher(prm_, t);
  Commons->setRowCount(static_cast<int>(commons_.size()));
  for (int i = 0; i < static_cast<int>(commons_.size()); ++i) {
    std::vector<std::string> texts;
    for (int c = 0; c < 4; ++c) texts.push_back(EditorCommonText(prm_, commons_[i], c));
    SetListRow(Commons, i, texts);
  }
  if (!commons_.empty()) Commons->setCurrentCell(std::min(keep, Commons->rowCount() - 1), 1);
  WeekGrid->Model()->Repaint();
}

// Only day 1..kPrgDays and period 1..kPrgPeriods act, so a click on column 0 (period 0) does
// nothing. A positive slot value is the common already placed there, and it is taken out. An empty
// slot gets the selected common only when CanPlace allows it. The full refill shows the new totals
// and unplaced count.
void TProgramEditForm::CellDoubleClicked(int day, int period) {
  const int t = TeacherNo();
  const PrgTeacher* teacher = prm_.Teachers.Find(t);
  if (!teacher || day < 1 || day > kPrgDays || period < 1 || period > kPrgPeriods) return;
  if (const int c = teacher->Slots[day - 1][period - 1]; c > 0) {
    prm_.Unplace(day, period, c);
  } else if (const int c2 = CommonNo(); c2 && prm_.CanPlace(day, period, c2)) {
    prm_.Place(day, period, c2);
  }
  FillTeachers();
}

// OpenProgramForEdit may throw, and Run wraps this call in Try. The model has kPrgDays rows and
// kPrgPeriods+1 columns, with cells computed on demand. Clearing the current cell first makes
// FillTeachers keep row 0, so a new archive starts at its first teacher rather than at the row
// from a previous one.
void TProgramEditForm::Prepare(const fs::path& archive) {
  archive_ = archive;
  OpenProgramForEdit(io_, prm_, archive);
  WeekGrid->Model()->Set(kPrgDays, kPrgPeriods + 1, 0, [this](int r, int c) {
    return EditorWeekCell(prm_, io_.Options, TeacherNo(), CommonNo(), r, c);
  });
  WeekGrid->setColumnWidth(0, 90);
  for (int c = 1; c <= kPrgPeriods; ++c) WeekGrid->setColumnWidth(c, 48);
  Teachers->setCurrentCell(-1, -1);
  FillTeachers();
  if (Teachers->rowCount() > 0) Teachers->setCurrentCell(0, 1);
  WeekGrid->setCurrentIndex(WeekGrid->Model()->index(0, 1));
}

// Writes back to archive_, which Prepare remembered.
void TProgramEditForm::Finish() { CloseProgramEdit(io_, prm_, archive_); }

// If opening fails, nothing is shown and Finish is skipped. Otherwise Finish runs however the
// dialog was closed, including Escape.
void TProgramEditForm::Run(const fs::path& archive) {
  if (!Try("Program açılamadı", [&] { Prepare(archive); })) return;
  Teachers->setFocus();
  exec();
  Try("Program kaydedilemedi", [&] { Finish(); });
}

// --- "UYGULANAN PROGRAMLAR" ---

TAppliedForm::TAppliedForm(TIOObj& io, TProgramEditForm* editor, QWidget* parent)
    : QDialog(parent), io_(io), editor_(editor) {
  // editor is the TProgramsForm's editor passed in; it is not built here.
  setObjectName("TAppliedForm");
  setWindowTitle("UYGULANAN PROGRAMLAR");
  resize(520, 440);
  auto* root = new QVBoxLayout(this);
  Files = new QListWidget(this);
  Files->setObjectName("Files");
  root->addWidget(Files, 1);
  lbNote = new QLabel(this);
  lbNote->setObjectName("lbNote");
  lbNote->setWordWrap(true);
  lbNote->setStyleSheet("color: #C00000");
  root->addWidget(lbNote);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Dosya Adı", this));
  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  edName->setMaxLength(30);
  nameRow->addWidget(edName, 1);
  root->addLayout(nameRow);
  auto* row = new QHBoxLayout;
  btnSave = NamedButton(this, "Kaydet", "btnSave");
  btnDelete = NamedButton(this, "Sil", "btnDelete");
  btnEdit = NamedButton(this, "Program Düzenle", "btnEdit");
  btnFet = NamedButton(this, "FET'ten Al", "btnFet");
  btnFet->setToolTip("FET'in ürettiği bir çizelgenin klasörünü seçin; program yazdığınız adla kaydedilir.");
  auto* close = NamedButton(this, "Kapat", "btnClose");
  for (auto* b : {btnSave, btnDelete, btnEdit, btnFet}) row->addWidget(b);
  row->addStretch();
  row->addWidget(close);
  root->addLayout(row);
  connect(edName, &QLineEdit::returnPressed, this, [this] { Save(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(Files, &QListWidget::currentRowChanged, this, [this] { btnEdit->setEnabled(Files->currentItem()); });
  // Removal errors are swallowed through ec, and the list is refilled either way, so a file that
  // could not be removed simply stays listed.
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = Files->currentItem();
    if (!item) return;
    if (AskWarning("Bu dosya silinecek !")) {
      std::error_code ec;
      fs::remove(io_.TermFolder / S(item->text()), ec);
    }
    FillFiles();
    Files->setFocus();
  });
  connect(btnEdit, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = Files->currentItem();
    if (!item) return;
    editor_->Run(io_.TermFolder / S(item->text()));
    // The edited set goes into the chosen companion archive too; then prepared again.
    if (!source_.empty()) Try("Program kaydedilemedi", [&] { PackTempInto(io_, source_); });
    Prepare();
    Files->setFocus();
  });
  // The name is checked before the folder dialog so no folder is picked in vain; ImportFet checks
  // it again.
  connect(btnFet, &QPushButton::clicked, this, [this] {
    if (!FetNameReady()) return;
    const QString dir = QFileDialog::getExistingDirectory(this, "FET çizelgesinin klasörü", QDir::homePath());
    if (!dir.isEmpty()) ImportFet(S(dir));
    edName->setFocus();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// An empty name gets its own message. Otherwise ProgramNameError's text is used, where an empty
// text means the name is acceptable.
bool TAppliedForm::FetNameReady() {
  const std::string name = S(edName->text());
  std::string err = name.empty() ? "Önce \"Dosya Adı\" alanına programın adını yazın." : ProgramNameError(name);
  if (err.empty()) return true;
  ShowWarning(err);
  edName->setFocus();
  return false;
}

void TAppliedForm::ImportFet(const fs::path& folder) {
  if (!FetNameReady()) return;
  const std::string name = S(edName->text());
  // replace is true when a program of that name exists; the import runs only after the user
  // confirms, and replace is passed along.
  const bool replace = AppliedProgramExists(io_, name);
  if (replace && !AskWarning(name + ".rar zaten var; FET çizelgesiyle değiştirilsin mi?")) return;
  FetImportResult r;
  // The name is cleared only on success, while the file list is refilled either way. Each list of
  // names is joined with ", ".
  if (Try("FET çizelgesi alınamadı", [&] { r = ImportFetTimetable(io_, folder, name, replace); })) {
    std::string text = r.program + " kaydedildi: " + std::to_string(r.teachers) + " öğretmen, " +
                       std::to_string(r.lessons) + " ders, " + std::to_string(r.teacherSlots) + " ders saati.";
    if (r.unplaced > 0) text += " FET'in yerleştiremediği " + std::to_string(r.unplaced) + " saat alınmadı.";
    auto names = [](const std::vector<std::string>& list) {
      std::string s;
      for (const std::string& n : list) s += (s.empty() ? "" : ", ") + n;
      return s;
    };
    if (!r.unmatched.empty())
      text += "\n\nÖğretmenler listesinde olmayan FET öğretmenleri (dersleri kimseye yazılmaz): " + names(r.unmatched) +
              ".";
    if (!r.ambiguous.empty())
      text += "\n\nBirden çok öğretmene uyan FET öğretmenleri (FET'teki adlarıyla yazıldı): " + names(r.ambiguous) + ".";
    ShowWarning(text);
    edName->clear();
  }
  FillFiles();
}

// The file list holds the term folder's .rar files. btnEdit follows whether any row is current.
void TAppliedForm::FillFiles() {
  Files->clear();
  Files->addItems(FilesOf(io_.TermFolder, ".rar"));
  btnEdit->setEnabled(Files->currentItem());
}

// Without a source there is nothing to save, so Kaydet stays disabled and no preparation runs.
// Otherwise prm_ is prepared from source_ and checked for a guidance lesson.
void TAppliedForm::Prepare() {
  FillFiles();
  lbNote->clear();
  // A school without the companion program (FET) has no program in hand to save.
  btnSave->setEnabled(!source_.empty());
  if (source_.empty()) return;
  if (!Try("Program hazırlanamadı", [&] { PrepareProgram(io_, prm_, source_); })) return;
  if (!prm_.HasGuidanceLesson())
    lbNote->setText(
        "Rehberlik Dersi Tanımlı Değil. Rehberlik Dersi Tanımlamak için önce dosyayı kaydedin. Sonra dosyayı "
        "seçip Program Düzenleye tıklayın.");
}

// An empty name or a missing source returns silently. A name error is shown and focus returns to
// the field. The overwrite question is empty when no program of that name exists.
void TAppliedForm::Save() {
  const std::string name = S(edName->text());
  if (name.empty() || source_.empty()) return;
  if (const std::string err = ProgramNameError(name); !err.empty()) {
    ShowWarning(err);
    edName->setFocus();
    return;
  }
  // A program of that name is replaced only when the user says so.
  if (const std::string q = AppliedProgramOverwriteQuestion(io_, name); !q.empty() && !AskWarningCancelFirst(q)) {
    edName->setFocus();
    return;
  }
  if (Try("Program kaydedilemedi", [&] { SaveAppliedProgram(io_, name); })) edName->clear();
  FillFiles();
  edName->setFocus();
}

// source may be empty, as when TProgramsForm has no companion programs; Prepare then leaves saving
// disabled.
int TAppliedForm::Run(const fs::path& source) {
  source_ = source;
  Prepare();
  edName->clear();
  edName->setFocus();
  return exec();
}

// --- "Ders Programları" ---

TProgramsForm::TProgramsForm(TIOObj& io, QWidget* parent) : QDialog(parent), io_(io) {
  // The editor is created before the applied form because the applied form takes it.
  setObjectName("TProgramsForm");
  setWindowTitle("Ders Programları");
  resize(640, 480);
  editor_ = new TProgramEditForm(io, this);
  applied_ = new TAppliedForm(io, editor_, this);
  auto* root = new QHBoxLayout(this);
  Programs = MakeSelectList(this, "Programs", {"No", "Program"}, {20, 155});
  Programs->setMinimumWidth(200);
  root->addWidget(Programs, 1);
  auto* right = new QVBoxLayout;
  lbFolder = new QLabel(this);
  lbFolder->setObjectName("lbFolder");
  right->addWidget(lbFolder);
  Files = new QListWidget(this);
  Files->setObjectName("Files");
  right->addWidget(Files, 1);
  btnAdd = NamedButton(this, "Program Al'a Ekle", "btnAdd");
  btnEdit = NamedButton(this, "Program Düzenle", "btnEdit");
  right->addWidget(btnAdd);
  right->addWidget(btnEdit);
  auto* netRow = new QHBoxLayout;
  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  edName->setMaxLength(30);
  btnNet = NamedButton(this, "Netten Al", "btnNet");
  netRow->addWidget(edName, 1);
  netRow->addWidget(btnNet);
  right->addLayout(netRow);
  pnlProgress = new TProgressPanel(this);
  right->addWidget(pnlProgress);
  btnClose = NamedButton(this, "Kapat", "btnClose");
  right->addWidget(btnClose);
  root->addLayout(right, 1);

  connect(Programs, &QTableWidget::currentCellChanged, this, [this](int row) { SelectProgram(row); });
  connect(Files, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(edName, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    // With no companion programs the applied form opens with an empty path, so the applied
    // programs stay reachable.
    if (const fs::path a = SelectedArchive(); !a.empty() || prm_.Programs.Count() == 0) applied_->Run(a);
    Files->setFocus();
  });
  connect(btnEdit, &QPushButton::clicked, this, [this] {
    if (const fs::path a = SelectedArchive(); !a.empty()) editor_->Run(a);
    Files->setFocus();
  });
  // The button is disabled during the transfer and re-enabled through UpdateButtons afterwards. r
  // starts as a failure with "Dosya Alınamadı" so a message is shown even if the transfer never
  // assigns it. Whatever the outcome, its message is shown and the file list is reread to pick up
  // a received archive.
  connect(btnNet, &QPushButton::clicked, this, [this] {
    btnNet->setEnabled(false);
    // On a worker thread with the bar and "İptal": the window keeps answering.
    ReceiveControl control;
    control.Abort = &pnlProgress->Cancelled;
    control.Progress = [p = pnlProgress](std::uint64_t done, std::uint64_t total) {
      p->Done = done;
      p->Total = total;
    };
    const std::string name = S(edName->text());
    // These locals are what the worker lambda reads, rather than edName or folder_.
    const fs::path folder = folder_, scratch = io_.TempFolder() / "netten";
    ReceiveOutcome r{ReceiveResult::TransferFailed, "Dosya Alınamadı"};
    pnlProgress->Run(this, "Program sunucudan alınıyor...", [&] {
      r = ReceiveProgram(name, folder, scratch, control);
      return r.result == ReceiveResult::Received;
    });
    ShowWarning(r.message);
    FillFiles();
    UpdateButtons();
    edName->setFocus();
  });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// Escape and the window's close button both come here.
void TProgramsForm::reject() {
  if (pnlProgress->Busy()) return;  // a transfer is running: "İptal" ends it first
  QDialog::reject();
}

fs::path TProgramsForm::SelectedArchive() const {
  const QListWidgetItem* item = Files->currentItem();
  return item ? folder_ / S(item->text()) : fs::path();
}

// btnNet needs both a typed name and a program folder to receive into.
void TProgramsForm::UpdateButtons() {
  const bool any = Files->currentItem() != nullptr;
  // Without companion programs (a FET school) the applied programs are still reached.
  btnAdd->setEnabled(any || prm_.Programs.Count() == 0);
  btnEdit->setEnabled(any);
  btnNet->setEnabled(!edName->text().isEmpty() && !folder_.empty());
}

void TProgramsForm::FillFiles() {
  Files->clear();
  Files->addItems(FilesOf(folder_, ".zip"));
  UpdateButtons();
}

// folder_ is cleared first, so an out-of-range row (for example -1 when there are no programs)
// leaves an empty folder and an empty file list. A packing failure is shown, but the folder is
// still listed.
void TProgramsForm::SelectProgram(int row) {
  folder_.clear();
  if (row >= 0 && row < prm_.Programs.Count()) {
    const int n = prm_.Programs.Items[row].ProgramNo;
    folder_ = prm_.ProgramFolder(n);
    // Every program chosen gets its archive, not only the first one listed.
    Try("Program paketlenemedi", [&] { PackCompanionProgram(io_, n); });
  }
  lbFolder->setText(Q(folder_.string()));
  FillFiles();
}

// Programs are reread on every opening. The rows are filled with signals blocked, so SelectProgram
// is not called per row. It is then called once for the current row even if no signal fired, for
// example when row 0 was already current from an earlier opening.
int TProgramsForm::exec() {
  prm_.CompanionRoot = io_.CompanionRoot;
  prm_.ReadPrograms();
  {
    const QSignalBlocker block(Programs);
    Programs->setRowCount(prm_.Programs.Count());
    for (int i = 0; i < prm_.Programs.Count(); ++i)
      SetListRow(Programs, i, {std::to_string(i + 1), prm_.Programs.Items[i].ProgramName.Get()});
  }
  if (Programs->rowCount() > 0) Programs->setCurrentCell(0, 1);
  SelectProgram(Programs->currentRow());
  edName->clear();
  UpdateButtons();
  Programs->setFocus();
  return QDialog::exec();
}

}  // namespace dersova
