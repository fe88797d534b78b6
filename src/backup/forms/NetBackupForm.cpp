/*
 * Dialog for cloud backups: it lists a school's backups on the server, saves the open term there,
 * restores it from a listed backup or deletes one. Each command builds a Ui adapter that gives
 * NetList, NetBackup, NetRestore and NetDelete this dialog's questions, its remembered passphrase
 * and its progress panel. rows_ holds the listed rows, and ShowRows redraws them and keeps the
 * selection by name. lblSelected holds the selected name that Restore and Delete use. Busy() gates
 * every command, header sorting and closing while a request runs.
 */
#include "backup/forms/NetBackupForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sodium.h>

#include "backup/Backup.h"
#include "backup/forms/PassphraseDialog.h"
#include "widgets/AppEvents.h"
#include "widgets/ProgressPanel.h"
#include "store/Text.h"
#include "widgets/KeyFilters.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

// Questions through "UYARI"; requests on a worker thread while this window's event
// loop keeps running, with the bar and "İptal".
class TNetBackupForm::Ui : public NetBackupUi {
 public:
  explicit Ui(TNetBackupForm& f) : f_(f) {}
  void ShowWarning(const std::string& text) override { dersova::ShowWarning(text); }
  bool AskWarning(const std::string& text) override { return dersova::AskWarning(text); }
  // Asked once while the program runs, then remembered in memory only.
  bool Passphrase(bool firstTime, std::string& out) override {
    if (!firstTime && !f_.passphrase_.empty()) {
      out = f_.passphrase_;
      return true;
    }
    TPassphraseDialog d(&f_, firstTime);
    if (!d.Ask(out)) return false;
    f_.RememberPassphrase(out);
    return true;
  }
  // Passing an empty string makes RememberPassphrase zero the stored text and drop it.
  void ForgetPassphrase() override { f_.RememberPassphrase({}); }
  // Not protected by the school's seal: "İptal" unless the user chooses otherwise.
  bool AcceptUnprotected(const std::string& text) override { return AskWarningCancelFirst(text); }
  // The client's abort flag points at the panel's Cancelled, so "İptal" stops the client, and its
  // progress callback fills the panel's Done and Total. Both are unhooked after Run, so the client
  // keeps no reference to the panel between requests.
  bool Transfer(TAWS3Client& client, const std::string& what, const std::function<bool()>& work) override {
    TProgressPanel& p = *f_.pnlProgress;
    client.SetAbortFlag(&p.Cancelled);
    client.SetProgress([&p](std::uint64_t d, std::uint64_t t) {
      p.Done = d;
      p.Total = t;
    });
    const bool result = p.Run(&f_, Q(what), work);
    client.SetProgress({});
    client.SetAbortFlag(nullptr);
    return result;
  }

 private:
  TNetBackupForm& f_;
};

namespace {

// setAutoDefault(false) keeps Enter in a line edit from pressing a button; Enter in edCode is
// handled by returnPressed instead.
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(QWidget* parent, const char* text) { return new QLabel(text, parent); }

}  // namespace

TNetBackupForm::TNetBackupForm(QWidget* parent, TIOObj& io, std::unique_ptr<TAWS3ClientNetBackup> client,
                               std::filesystem::path programFile)
    : QDialog(parent), io_(io), client_(std::move(client)), programFile_(std::move(programFile)) {
  setObjectName("NetBackupForm");
  setWindowTitle("Program Yedekleri");
  setModal(true);

  lblSettings = new QLabel(this);
  lblSettings->setObjectName("lblSettings");
  lblSettings->setWordWrap(true);
  lblSettings->setStyleSheet("color: #b91c1c; font-weight: bold;");

  pnlCode = new QWidget(this);
  pnlCode->setObjectName("pnlCode");
  edCode = new QLineEdit(pnlCode);
  edCode->setObjectName("edCode");
  edCode->setFixedWidth(140);
  InstallDigitsOnly(edCode);
  btnList = Button(pnlCode, "btnList", "Yedekleri Listele");
  auto* codeRow = new QHBoxLayout(pnlCode);
  codeRow->setContentsMargins(0, 0, 0, 0);
  codeRow->addWidget(Label(pnlCode, "Kurum Kodu :"));
  codeRow->addWidget(edCode);
  codeRow->addWidget(btnList);
  codeRow->addStretch();

  lvBackups = new QTreeWidget(this);
  lvBackups->setObjectName("lvBackups");
  lvBackups->setColumnCount(3);
  // Three columns for the No, Name and Time of each NetRow. HeaderClicked accepts only 0 to 2,
  // matching the three entries of ascending_.
  lvBackups->setHeaderLabels({"No", "Yedek Adı", "Kayıt Tarihi"});
  lvBackups->setRootIsDecorated(false);
  lvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
  lvBackups->setAllColumnsShowFocus(true);
  QHeaderView* header = lvBackups->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  header->setSectionResizeMode(2, QHeaderView::Fixed);
  header->resizeSection(0, 30);
  header->resizeSection(2, 150);
  header->setSectionsClickable(true);

  lblSelected = new QLabel(this);
  lblSelected->setObjectName("lblSelected");
  QFont bold = lblSelected->font();
  bold.setBold(true);
  lblSelected->setFont(bold);

  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  InstallKeyMapping(edName, [](const QString& text) {
    QString kept;
    for (char32_t c : text.toUcs4())
      if (const char32_t k = NetBackupNameKey(c); k != 0 && k != kBackspace) kept += QString::fromUcs4(&k, 1);
    return kept;
  });
  btnSave = Button(this, "btnSave", "Sunucuya Kaydet");
  btnRestore = Button(this, "btnRestore", "Sunucudan Geri Yükle");
  btnDelete = Button(this, "btnDelete", "Sunucudan Sil");
  btnClose = Button(this, "btnClose", "Kapat");

  pnlProgress = new TProgressPanel(this);
  // These are shortcuts to the panel's own widgets; the panel creates them.
  lblProgress = pnlProgress->Label;
  pbProgress = pnlProgress->Bar;
  btnCancel = pnlProgress->Cancel;

  auto* selectedRow = new QHBoxLayout;
  selectedRow->addWidget(Label(this, "Seçili yedek :"));
  selectedRow->addWidget(lblSelected, 1);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(Label(this, "Yedek Adı :"));
  nameRow->addWidget(edName, 1);
  nameRow->addWidget(btnSave);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnRestore);
  buttons->addWidget(btnDelete);
  buttons->addStretch();
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblSettings);
  layout->addWidget(pnlCode);
  layout->addWidget(lvBackups, 1);
  layout->addLayout(selectedRow);
  layout->addLayout(nameRow);
  layout->addLayout(buttons);
  layout->addWidget(pnlProgress);
  resize(600, 460);
  setMinimumSize(480, 360);

  // A click on the button shows "no code" and "no backups" messages. Enter in the code field lists
  // without them, though a failed request is still reported.
  connect(btnList, &QPushButton::clicked, this, [this] { Guarded(this, [this] { FillList(true); }); });
  connect(edCode, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { FillList(false); }); });
  connect(lvBackups, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(header, &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c); });
  // Pasted text follows the typing rule as well.
  connect(edName, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString kept = Q(FilterNetBackupName(S(t)));
    if (kept != t) edName->setText(kept);
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SaveClick(); }); });
  connect(btnRestore, &QPushButton::clicked, this, [this] { Guarded(this, [this] { RestoreClick(); }); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { Guarded(this, [this] { DeleteClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
}

// Zeroes the remembered passphrase before the memory is released.
TNetBackupForm::~TNetBackupForm() { RememberPassphrase({}); }

void TNetBackupForm::RememberPassphrase(const std::string& p) {
  // The old text is overwritten before it is replaced, so it does not stay in the released buffer.
  sodium_memzero(passphrase_.data(), passphrase_.size());
  passphrase_ = p;
}

bool TNetBackupForm::Busy() const { return pnlProgress->Busy(); }

void TNetBackupForm::reject() {
  // Both the Esc key and "Kapat" reach this override.
  if (Busy()) return;  // a request is running: "İptal" ends it first
  QDialog::reject();
}

// The code row is shown only when the ".ini" file exists beside programFile_. Without credentials
// the list, name, save and code widgets stay disabled, and lblSettings shows the reason.
int TNetBackupForm::Open() {
  const bool configured = client_->Settings().HasCredentials();
  lblSettings->setText(Q(NoCloudSettingsReason()));
  lblSettings->setVisible(!configured);
  const bool typed = std::filesystem::exists(ProgramIniFile(programFile_));
  pnlCode->setVisible(typed);
  edName->clear();
  rows_.clear();
  ShowRows();
  lvBackups->setEnabled(configured);
  edName->setEnabled(configured);
  btnSave->setEnabled(configured);
  btnList->setEnabled(configured);
  edCode->setEnabled(configured);
  (typed ? static_cast<QWidget*>(edCode) : edName)->setFocus();
  // The list fills itself only when there is no code to type. singleShot(0) waits until exec() has
  // started its loop, so the window shows before the request runs.
  if (configured && !typed) QTimer::singleShot(0, this, [this] { Guarded(this, [this] { FillList(false); }); });
  return exec();
}

std::string TNetBackupForm::InstitutionCode() const {
  // isVisibleTo(this) reads the panel's own visibility as Open set it. This holds even when the
  // dialog itself is hidden, where isVisible() would return false.
  return pnlCode->isVisibleTo(this) ? S(edCode->text()) : io_.InstitutionCode();
}

void TNetBackupForm::FillList(bool withMessages) {
  if (Busy()) return;
  const std::string code = TrimBlanks(InstitutionCode());
  if (code.empty()) {
    if (withMessages) ShowWarning(kNeedCodeText);
    return;
  }
  // The old rows are removed before the request, so a failure leaves an empty list rather than
  // rows that may belong to another code.
  rows_.clear();
  ShowRows();
  Ui ui(*this);
  NetListResult r = NetList(*client_, ui, code);
  if (!r.RequestOk) {
    ShowWarning(r.Error);  // a failed request is said always, not only on a click
    return;
  }
  rows_ = std::move(r.Rows);
  ShowRows();
  if (rows_.empty() && withMessages) ShowWarning(kNoBackupsText);
}

// The previous selection is kept by name across a refill or a sort; otherwise the first row is
// selected. With no rows nothing is selected, lblSelected stays empty, and Restore and Delete are
// turned off by SelectionChanged.
void TNetBackupForm::ShowRows() {
  const QString selected = lblSelected->text();
  lvBackups->clear();
  QTreeWidgetItem* select = nullptr;
  for (const NetRow& r : rows_) {
    auto* item = new QTreeWidgetItem(lvBackups, {QString::number(r.No), Q(r.Name), Q(r.Time)});
    if (!select && Q(r.Name) == selected) select = item;
  }
  lblSelected->clear();
  if (!select && lvBackups->topLevelItemCount() > 0) select = lvBackups->topLevelItem(0);
  if (select) lvBackups->setCurrentItem(select);
  SelectionChanged();
}

void TNetBackupForm::SelectionChanged() {
  const auto items = lvBackups->selectedItems();
  const bool any = !items.isEmpty();
  // Column 1 holds the backup name, the key that Restore and Delete send.
  lblSelected->setText(any ? items.front()->text(1) : QString());
  btnRestore->setEnabled(any);
  btnDelete->setEnabled(any);
}

void TNetBackupForm::HeaderClicked(int column) {
  if (column < 0 || column > 2 || Busy()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Each column keeps its own direction, starting at false. The first click on column 2 sorts it
  // ascending, and the next click sorts it descending.
  ascending_[column] = !ascending_[column];
  SortNetRows(rows_, column, ascending_[column]);
  ShowRows();
  QApplication::restoreOverrideCursor();
}

void TNetBackupForm::SaveClick() {
  if (Busy()) return;
  Ui ui(*this);
  if (!NetBackup(io_, *client_, ui, InstitutionCode(), S(edName->text()))) return;
  // The list is reloaded without messages so the new backup appears before the notice.
  FillList(false);
  ShowWarning(kUploadedText);  // as the local backup says "Yedekleme Tamamlandı"
}

void TNetBackupForm::RestoreClick() {
  const std::string name = S(lblSelected->text());
  // The name is read from lblSelected, which SelectionChanged keeps equal to the selected row's
  // name column.
  if (Busy() || name.empty()) return;
  Ui ui(*this);
  NetRestoreInfo done;
  if (NetRestore(io_, *client_, ui, InstitutionCode(), name, &done))
    ShowWarning(std::string(kRestoredText) + "\n\n" +
                (done.SealedAt ? SealedAtText(*done.SealedAt) + "\n\n" : std::string()) +
                KeptBeforeRestoreText(done.Kept));
  else
    ShowWarning(kRestoreFailedText);
}

void TNetBackupForm::DeleteClick() {
  const std::string name = S(lblSelected->text());
  if (Busy() || name.empty()) return;
  Ui ui(*this);
  // The list is reloaded only after a delete succeeds.
  if (NetDelete(io_, *client_, ui, InstitutionCode(), name)) FillList(false);
}

}  // namespace dersova
