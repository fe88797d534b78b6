/*
 * Checks for a program update in the background, driven by a single-shot timer whose first tick
 * comes after firstTickMs and every later one after tickMs. A tick either asks the pending
 * "restart" question, once no modal dialog is open, or starts a worker thread that calls
 * IsCheckUpdated. The worker posts Finished back to this object's thread, and Finished joins the
 * worker, chooses a message and restarts the timer. The worker_ thread, the updated_ result and
 * askPending_ are shared between these steps. abort_ is handed to the client so that the
 * destructor can stop the worker before joining it.
 */
#include "backup/forms/UpdateTimer.h"

#include <QApplication>

#include "widgets/FormHost.h"
#include "store/LogWriter.h"
#include "widgets/WarningDialog.h"

namespace dersova {

TUpdateTimer::TUpdateTimer(TFormHost& window, std::unique_ptr<TAWS3ClientUpdateProgram> client, int firstTickMs,
                           int tickMs)
    : QObject(&window), window_(window), client_(std::move(client)), tickMs_(tickMs) {
  client_->SetAbortFlag(&abort_);
  timer_.setSingleShot(true);
  timer_.setInterval(firstTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start();
}

TUpdateTimer::~TUpdateTimer() {
  abort_ = true;
  if (worker_.joinable()) worker_.join();
}

void TUpdateTimer::Tick() {
  timer_.stop();
  // Every tick after the first uses tickMs.
  timer_.setInterval(tickMs_);
  try {
    // The question waits while another dialog is open: closing under it would pull the
    // window away from that dialog.
    if (askPending_ && !QApplication::activeModalWidget()) {
      askPending_ = false;
      if (AskWarning(UpdatedQuestion(client_->GetProgramName()))) {
        window_.close();
        return;
      }
    }
    // A joinable worker means a check is still running, so no second worker starts.
    if (!worker_.joinable() && client_->CheckDue(std::chrono::system_clock::now())) {
      worker_ = std::thread([this] {
        updated_ = client_->IsCheckUpdated();
        // The queued call runs Finished on this object's thread, not on the worker.
        QMetaObject::invokeMethod(this, [this] { Finished(); }, Qt::QueuedConnection);
      });
      // The timer stays stopped until Finished runs.
      return;  // Finished starts the timer again
    }
  } catch (const std::exception& e) {
    WriteLog("TMainForm", "tmrDownloadTimer", e.what());
  }
  timer_.start();
}

void TUpdateTimer::Finished() {
  // Finished is posted from inside the worker's lambda, so the join waits only for that thread to
  // finish.
  worker_.join();
  try {
    if (updated_) {
      askPending_ = true;
    } else if (!client_->DownloadError().empty() && !QApplication::activeModalWidget()) {
      ShowWarning(client_->DownloadError());
    } else if (!client_->AvailableVersion().empty() && client_->AvailableVersion() != announced_ &&
               !QApplication::activeModalWidget()) {
      announced_ = client_->AvailableVersion();
      ShowWarning(client_->AvailableText());
    }
  } catch (const std::exception& e) {
    WriteLog("TMainForm", "tmrDownloadTimer", e.what());
  }
  if (askPending_) {
    // Tick runs at once so that the question is asked now if no dialog is open; otherwise Tick
    // restarts the timer and asks later.
    Tick();  // asks now when no dialog is open
    return;
  }
  timer_.start();
}

}  // namespace dersova
