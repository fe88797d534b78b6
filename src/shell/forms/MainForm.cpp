/*
 * Builds the main window and runs the term's activation. Every modal dialog run through RunModal
 * ends in Activate, and so does every return to the window from another program. Activate calls
 * RunActivation with a Ui adapter that shows the settings, password and warning dialogs.
 * modalDepth_, activating_ and activeSinceRun_ stop activations from nesting or repeating, because
 * a dialog opened by the activation itself also changes the window's active state. Buttons and
 * tiles are looked up in Actions by object name, and a name with no action shows the not-ready
 * notice. closeEvent runs the closing steps once.
 */
#include "shell/forms/MainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "widgets/AppEvents.h"
#include "shell/forms/OptionForm.h"
#include "shell/forms/PasswordForms.h"
#include "shell/forms/Tile.h"
#include "store/Calendar.h"
#include "store/LogWriter.h"
#include "store/Text.h"
#include "widgets/FormHelpers.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

// The dialogs the activation needs, shown from the main window.
class TMainForm::Ui : public ActivationUi {
 public:
  // Holds the window by reference, and lives only inside one Activate call.
  explicit Ui(TMainForm& w) : w_(w) {}
  void SetBusy(bool busy) override {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  // Arrow swaps the wait cursor set by SetBusy for the normal one while the warning waits, then
  // gives it back.
  void ShowInformation(const std::string& text) override {
    Arrow a;
    ShowWarning(text);
  }
  void ShowTitle(const std::string& title) override { w_.title_->setText(Q(title)); }
  void ShowWindowTitle(const std::string& title) override { w_.setWindowTitle(Q(title)); }
  // Any result other than Accepted, such as İptal or closing the window, is reported as false.
  bool AskSettings() override {
    Arrow a;
    return w_.optionForm_->Open() == QDialog::Accepted;
  }
  // A cancelled sign-in gives no value. Typed is read after exec returns, and the field keeps its
  // text until the next Open clears it.
  std::optional<std::string> AskPassword() override {
    Arrow a;
    if (w_.passForm_->Open() != QDialog::Accepted) return std::nullopt;
    return w_.passForm_->Typed();
  }

 private:
  // The normal cursor while a dialog waits for the user.
  struct Arrow {
    // Override cursors stack, so the pop in the destructor brings back whatever cursor was active
    // before, such as the wait cursor of SetBusy.
    Arrow() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~Arrow() { QApplication::restoreOverrideCursor(); }
  };
  TMainForm& w_;
};

// Missing options get defaults. The date comes from TodayDate, and a failed closing stops the log
// and leaves at once with exit code 1, without running atexit handlers or static destructors.
TMainForm::TMainForm(TIOObj& io, ShellHooks hooks, MainFormOptions options)
    : io_(io), hooks_(std::move(hooks)), options_(std::move(options)) {
  if (!options_.Today) options_.Today = [] { return TodayDate(); };
  if (!options_.OnCloseFailure) options_.OnCloseFailure = [] {
    LogStop();
    std::_Exit(1);
  };
  setObjectName("MainForm");
  setWindowTitle("Dersova");
  BuildUi();
  setFixedSize(870, 680);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  version_->setText("V" + Q(FileVersionText()));
  title_->clear();
  // Each hook is optional, and an empty one is skipped.
  Guarded(this, [this] {
    if (hooks_.DeleteTempFiles) hooks_.DeleteTempFiles(io_);
  });
  // Every dialog is made once, hidden, and reused.
  WarningForm(this);
  optionForm_ = new TOptionForm(this, io_);
  passEditForm_ = new TEnPassEditForm(this, io_);
  // The sign-in dialog keeps a reference to the edit dialog, so passEditForm_ must be made before
  // it.
  passForm_ = new TEnPassForm(this, io_, *passEditForm_);
}

TMainForm::~TMainForm() = default;

// Lays out the logo, six top buttons, the title line and nine tiles. Each clickable widget's
// object name is the key that Trigger looks up in Actions.
void TMainForm::BuildUi() {
  auto* central = new QWidget(this);
  central->setObjectName("pnlMain");
  setCentralWidget(central);

  auto* logo = new QFrame(central);
  logo->setObjectName("pnlLogo");
  logo->setFrameShape(QFrame::StyledPanel);
  logo->setFixedSize(240, 96);
  logo->setStyleSheet("#pnlLogo { background: #4b5563; border-radius: 6px; } QLabel { color: #f3f4f6; }");
  auto* name = new QLabel("Dersova", logo);
  name->setFont(QFont("Arial", 26, QFont::Bold));
  version_ = new QLabel(logo);
  version_->setObjectName("lblVersion");
  version_->setFont(QFont("Arial", 10));
  auto* logoLayout = new QVBoxLayout(logo);
  logoLayout->setContentsMargins(16, 8, 16, 8);
  logoLayout->addWidget(name);
  logoLayout->addWidget(version_);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(6);
  const std::pair<const char*, const char*> buttons[] = {
      {"btnProgramlar", "Programlar"},     {"btnProgramKopyala", "Program Kopyala"},
      {"btnDosyaBakimi", "Dosya Bakımı"},  {"btnAyarlar", "Ayarlar"},
      {"btnNetYedekleme", "Net Yedekleme"}, {"btnCikis", "Programdan Çıkış"}};
  auto* barGrid = new QGridLayout;
  barGrid->setHorizontalSpacing(6);
  barGrid->setVerticalSpacing(6);
  int i = 0;
  // Position i goes to row i / 3 and column i % 3. For example, the fifth button (i = 4) lands in
  // row 1, column 1, and the six buttons fill two rows of three.
  for (auto [objName, text] : buttons) {
    auto* b = new QPushButton(text, central);
    b->setObjectName(objName);
    b->setMinimumHeight(38);
    // The buttons take no keyboard focus, so clicking one leaves the focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(QFont("Arial", 10));
    // Only the name is captured, and Actions is searched at click time, so actions that other
    // subsystems add after BuildUi are still found.
    connect(b, &QPushButton::clicked, this, [this, n = QString(objName)] { Trigger(n); });
    barGrid->addWidget(b, i / 3, i % 3);
    ++i;
  }
  bar->addWidget(logo);
  bar->addSpacing(12);
  bar->addLayout(barGrid, 1);

  title_ = new QLabel(central);
  title_->setObjectName("lblTitle");
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(QFont("Arial", 16, QFont::Bold));
  title_->setFixedHeight(40);
  title_->setStyleSheet("#lblTitle { background: #c9ccd1; border: 1px solid #9ca3af; border-radius: 4px; }");

  struct TileDef {
    const char* name;
    TilePicture pic;
    const char* l1;
    const char* l2;
  };
  const TileDef tiles[] = {
      {"tilePuantaj", TilePicture::Timesheet, "Puantaj Hazırlama", "ve Yazdırma"},
      {"tileDevamsizlik", TilePicture::Absence, "Devamsızlık", ""},
      {"tileTatiller", TilePicture::Holidays, "Resmi Tatiller", "ve Bayramlar"},
      {"tileUcretTanimlari", TilePicture::Pay, "Ücret Tanımları", ""},
      {"tileDevamsizlikTanimlari", TilePicture::AbsenceKinds, "Devamsızlık", "Tanımları"},
      {"tileDersProgramlari", TilePicture::Lessons, "Ders Programları", ""},
      {"tileOgretmenler", TilePicture::Teachers, "Öğretmenler", ""},
      {"tilePuantajAylari", TilePicture::Months, "Puantaj Ayları", ""},
      {"tileYedekleme", TilePicture::Backup, "Yedekleme", ""},
  };
  auto* tileGrid = new QGridLayout;
  tileGrid->setSpacing(10);
  // i restarts at 0, so the nine tiles fill their own three-by-three grid from the top left.
  i = 0;
  for (const TileDef& d : tiles) {
    auto* t = new Tile(central, d.name, d.pic, d.l1, d.l2);
    connect(t, &Tile::clicked, this, [this, n = QString(d.name)] { Trigger(n); });
    tileGrid->addWidget(t, i / 3, i % 3);
    ++i;
  }

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(14, 12, 14, 14);
  layout->setSpacing(10);
  layout->addLayout(bar);
  layout->addWidget(title_);
  layout->addLayout(tileGrid, 1);

  // What this window does itself; the others join with their subsystems.
  Actions["btnAyarlar"] = [this] { OpenSettings(); };
  // close() leads to closeEvent, which runs the closing steps.
  Actions["btnCikis"] = [this] { close(); };
}

Tile* TMainForm::TileNamed(const QString& objectName) const { return findChild<Tile*>(objectName); }
QPushButton* TMainForm::ButtonNamed(const QString& objectName) const {
  return findChild<QPushButton*>(objectName);
}

// A name that is missing from Actions, or that maps to an empty function, gives the not-ready
// notice. A found action runs under Guarded.
void TMainForm::Trigger(const QString& objectName) {
  auto it = Actions.find(objectName);
  if (it == Actions.end() || !it->second) return SayNotReady();
  Guarded(this, it->second);
}

void TMainForm::OpenSettings() {
  RunModal([this] { return optionForm_->Open(); });
}

// modalDepth_ counts the open dialogs so that changeEvent ignores the activity changes they cause.
// If exec throws, the count is restored and the exception is rethrown without an activation. On a
// normal return, Activate runs before the dialog's result is handed back.
int TMainForm::RunModal(const std::function<int()>& exec) {
  ++modalDepth_;
  int result = QDialog::Rejected;
  try {
    result = exec();
  } catch (...) {
    --modalDepth_;
    throw;
  }
  --modalDepth_;
  Activate();
  return result;
}

// Skipped while an activation is already running or the window is closing. modalDepth_ is raised
// for the whole run, because the activation's own dialogs take the window's activity and give it
// back. activeSinceRun_ is set even when the activation failed inside Guarded.
void TMainForm::Activate() {
  if (activating_ || closing_) return;
  activating_ = true;
  ++modalDepth_;
  ActivationResult r = ActivationResult::Ready;
  Guarded(this, [&] {
    Ui ui(*this);
    r = RunActivation(io_, state_, options_.Today(), ui, hooks_);
  });
  --modalDepth_;
  activating_ = false;
  activeSinceRun_ = true;
  // The close is queued to the event loop, so it runs after Activate and its caller (for example
  // RunModal) have returned and the flags are reset.
  if (r == ActivationResult::CloseProgram) QTimer::singleShot(0, this, [this] { close(); });
}

// When the window loses activity with no dialog open, activeSinceRun_ is cleared. When it loses
// activity to a dialog, the flag is kept, so coming back from that dialog does not reload the
// term.
void TMainForm::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    if (modalDepth_ == 0) activeSinceRun_ = false;
    return;
  }
  // Becoming active again (from another program) reloads the term.
  if (!activeSinceRun_ && modalDepth_ == 0 && !activating_)
    QTimer::singleShot(0, this, [this] {
      if (!activeSinceRun_) Activate();
    });
}

// The closing steps run only on the first close request, and closedOnce_ records that they ran.
// The event is always accepted, and a failed closing calls OnCloseFailure, which by default ends
// the process.
void TMainForm::closeEvent(QCloseEvent* e) {
  if (!closing_) {
    closing_ = true;
    if (!RunClosing(io_, state_, hooks_)) options_.OnCloseFailure();
    closedOnce_ = true;
  }
  e->accept();
}

}  // namespace dersova
