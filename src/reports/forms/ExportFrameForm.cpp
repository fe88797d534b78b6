/*
 * Provides the window side of every export: choosing the file, running a job with a progress bar,
 * and reporting the outcome. AskExportPath turns a "label|pattern|…" filter string into
 * file-dialog filters and starts in the folder of this run's last export. Test hooks can answer in
 * place of the dialog. AskPdfPath checks PdfUnavailable first. RunExportWindowed disables the
 * given buttons and runs RunExport with a BarProgress that moves the bar and keeps the window
 * painting. It then restores the buttons, hides the bar and shows either the error or
 * ShowExportDone. gLastExportFolder is shared by every export in the run.
 */
#include "reports/forms/ExportFrameForm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

// When set, a hook replaces the file dialog entirely. ExportProposalHook is checked first; its
// answer still updates the remembered folder.
std::function<QString(const QString& filters)> ExportPathHook;
std::function<QString(const QString& filters, const QString& proposed)> ExportProposalHook;

namespace {

struct Filter {
  QString label, ext;
};

// For example, "Excel 2003|*.xls|Excel 2007 ve sonrası|*.xlsx" gives {"Excel 2003","xls"} and
// {"Excel 2007 ve sonrası","xlsx"}. A trailing label without a pattern is dropped by the i + 1
// bound.
std::vector<Filter> ParseFilters(const char* vcl) {
  const QStringList parts = QString::fromUtf8(vcl).split('|');
  std::vector<Filter> out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString ext = parts[i + 1];
    // remove() drops every "*." in the pattern, so "*.xls" becomes "xls".
    ext.remove("*.");
    out.push_back({parts[i], ext});
  }
  return out;
}

// Works with a null bar: steps and saves still process paint events, just with nothing to move.
class BarProgress : public ExportProgress {
 public:
  explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
  void Start(int max) override {
    if (!bar_) return;
    // The floor of 1 keeps a job with zero items from getting the 0..0 range, which Qt draws as
    // busy; such a job shows an empty 0 of 1 bar instead.
    bar_->setRange(0, std::max(max, 1));
    bar_->setValue(0);
    bar_->show();
    // Excluding user input lets the window repaint while clicks and keys wait, so buttons cannot
    // be pressed mid-export.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void Step(int position) override {
    // Positions past the maximum are clamped, so an overshooting job leaves the bar full.
    if (bar_) bar_->setValue(std::min(position, bar_->maximum()));
    // Repaint only: the dialog is modal and has no cancel.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // The save runs aside (it touches only the built workbook) while the bar runs busy.
  void Save(const std::function<void()>& save) override {
    if (bar_) bar_->setRange(0, 0);
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    // The worker captures failure and done by reference. This holds because join() runs before
    // this function returns.
    std::thread worker([&] {
      try {
        save();
      } catch (...) {
        // The exception is carried over to the calling thread and rethrown after join, so
        // RunExportWindowed's catch sees failures from the save too.
        failure = std::current_exception();
      }
      done = true;
    });
    // The event loop is polled about every 15 ms, plus up to 20 ms of event processing, until the
    // worker sets done.
    while (!done) {
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
  }

 private:
  QProgressBar* bar_;
};

// The folder the last export of this run went to.
QString gLastExportFolder;

// Falls back in this order: the last export folder while it is still a directory, then the
// documents folder, then the home folder.
QString ExportFolder() {
  if (!gLastExportFolder.isEmpty() && QFileInfo(gLastExportFolder).isDir()) return gLastExportFolder;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

// Passes the path through unchanged. An empty result, from a cancelled dialog, leaves the
// remembered folder as it was.
QString Remembered(const QString& path) {
  if (!path.isEmpty()) gLastExportFolder = QFileInfo(path).absolutePath();
  return path;
}

}  // namespace

// With a hook set, the answer is returned without parsing the filters or adding an extension.
QString AskExportPath(QWidget* parent, const char* filters, const QString& proposedName) {
  const QString folder = ExportFolder();
  if (ExportProposalHook)
    return Remembered(ExportProposalHook(QString::fromUtf8(filters), QDir(folder).filePath(proposedName)));
  if (ExportPathHook) return Remembered(ExportPathHook(QString::fromUtf8(filters)));
  const std::vector<Filter> list = ParseFilters(filters);
  QStringList names;
  QString xlsx;
  for (const Filter& f : list) {
    names << QString("%1 (*.%2)").arg(f.label, f.ext);
    // This remembers the xlsx filter's display text so it can be preselected; with several xlsx
    // filters the last one wins.
    if (f.ext == "xlsx") xlsx = names.back();
  }
  QFileDialog dlg(parent, "Kaydet");
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setNameFilters(names);
  if (!xlsx.isEmpty()) dlg.selectNameFilter(xlsx);
  dlg.setDirectory(folder);
  if (!proposedName.isEmpty()) dlg.selectFile(proposedName);
  dlg.resize(760, 480);
  // Cancelling, or accepting with no file, returns an empty path, which callers treat as "do
  // nothing".
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  QString path = dlg.selectedFiles().first();
  // For example, typing "rapor" with "Excel 2003 (*.xls)" chosen gives "rapor.xls". If the chosen
  // filter cannot be matched back to the list, ".xlsx" is added.
  if (QFileInfo(path).suffix().isEmpty()) {
    const int i = names.indexOf(dlg.selectedNameFilter());
    path += "." + (i >= 0 ? list[i].ext : QString("xlsx"));
  }
  return Remembered(path);
}

void ShowExportDone(QWidget* parent) {
  QMessageBox box(QMessageBox::NoIcon, "Dersova", kExportDone, QMessageBox::NoButton, parent);
  QPushButton* ok = box.addButton("Tamam", QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  // Qt sizes a box to its text alone and cut the title of this short one: a
  // spacer row keeps it as wide as its title (with the window's buttons) and text.
  const QFontMetrics fm(box.font());
  // The box takes whichever is wider: the title plus 160 px, or the text plus 120 px.
  const int wide = std::max(fm.horizontalAdvance(box.windowTitle()) + 160, fm.horizontalAdvance(box.text()) + 120);
  // The spacer is added only when the box's layout is a QGridLayout; otherwise the box keeps Qt's
  // own size.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  box.adjustSize();
  // The box is centred on the primary screen's available area, not over the parent.
  if (const QScreen* s = QGuiApplication::primaryScreen())
    box.move(s->availableGeometry().center() - box.rect().center());
  box.exec();
}

QString AskPdfPath(QWidget* parent) {
  // A non-empty reason means PDF cannot be written. The warning is shown, and the empty return
  // makes the caller act as if cancelled.
  if (const std::string why = PdfUnavailable(); !why.empty()) {
    ShowWarning(why);
    return {};
  }
  return AskExportPath(parent, kFiltersPdf);
}

// Forwards to the list overload with a single button.
bool RunExportWindowed(QWidget* parent, QProgressBar* bar, QPushButton* button, const QString& path,
                       const ExportJob& job) {
  return RunExportWindowed(parent, bar, {button}, path, job);
}

bool RunExportWindowed(QWidget* parent, QProgressBar* bar, std::initializer_list<QPushButton*> buttons,
                       const QString& path, const ExportJob& job) {
  // Only buttons that are enabled now are disabled and later restored, so a button disabled
  // beforehand stays disabled. Null entries are skipped.
  std::vector<QPushButton*> off;
  for (QPushButton* b : buttons)
    if (b && b->isEnabled()) {
      b->setEnabled(false);
      off.push_back(b);
    }
  BarProgress progress(bar);
  QString error;
  try {
    // Any std::exception from building or saving the workbook ends up in error; other exception
    // types are not caught here.
    RunExport(S(path), job, progress);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  // Buttons and bar are restored before any message box, on success and failure alike.
  for (QPushButton* b : off) b->setEnabled(true);
  if (bar) bar->hide();
  // A failure shows "Aktarma yapılamadı." followed by the exception text, and returns false.
  if (!error.isEmpty()) {
    ShowWarning(S("Aktarma yapılamadı.\n" + error));
    return false;
  }
  ShowExportDone(parent);
  return true;
}

}  // namespace dersova
