/*
 * Runs a work function on a std::thread while a local event loop keeps the window's thread
 * painting and answering. A 40 ms timer polls the finished flag and Done/Total. The owner's other
 * direct children are disabled for the run and then restored. "İptal" only sets Cancelled; the
 * work must notice it.
 */
#include "widgets/ProgressPanel.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <thread>
#include <utility>
#include <vector>

namespace dersova {

TProgressPanel::TProgressPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlProgress");
  Label = new QLabel(this);
  Bar = new QProgressBar(this);
  Bar->setTextVisible(false);
  Cancel = new QPushButton("İptal", this);
  Cancel->setObjectName("btnCancel");
  Cancel->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(Label);
  row->addWidget(Bar, 1);
  row->addWidget(Cancel);
  hide();
  connect(Cancel, &QPushButton::clicked, this, [this] {
    Cancelled = true;
    Cancel->setEnabled(false);
  });
}

bool TProgressPanel::Run(QWidget* owner, const QString& what, const std::function<bool()>& work) {
  Cancelled = false;
  Done = 0;
  Total = 0;
  std::atomic<bool> finished{false};
  bool result = false;
  busy_ = true;
  // Each child's earlier enabled state is kept, so controls that were already disabled stay
  // disabled afterwards.
  std::vector<std::pair<QWidget*, bool>> enabled;
  for (QWidget* w : owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != this) {
      enabled.emplace_back(w, w->isEnabled());
      w->setEnabled(false);
    }
  Label->setText(what);
  // A 0..0 range shows a busy bar until the work sets Total above zero.
  Bar->setRange(0, 0);
  Cancel->setEnabled(true);
  show();

  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (finished) {
      loop.quit();
      return;
    }
    if (const std::uint64_t total = Total; total > 0) {
      Bar->setRange(0, 1000);
      // Per-mille progress with Done capped at Total: Done 250 of Total 1000 gives 250.
      Bar->setValue(static_cast<int>(std::min<std::uint64_t>(Done, total) * 1000 / total));
    }
  });
  std::thread worker([&] {
    try {
      result = work();
    } catch (...) {
      result = false;
    }
    finished = true;
  });
  poll.start(40);
  loop.exec();
  // The worker has set finished before the loop quits, so the join is short; joining before
  // returning keeps result and finished alive for the lambda that refers to them.
  worker.join();

  hide();
  for (auto [w, on] : enabled) w->setEnabled(on);
  busy_ = false;
  return result;
}

}  // namespace dersova
