#pragma once
// A row with a label, a progress bar and "İptal" that runs long work (a network transfer)
// on a worker thread while the window keeps answering: the window's other controls are
// disabled meanwhile, the bar follows Done/Total and "İptal" raises Cancelled.
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace dersova {

class TProgressPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TProgressPanel(QWidget* parent);
  QLabel* Label;
  QProgressBar* Bar;
  QPushButton* Cancel;  // "İptal", object name btnCancel

  // Runs work off the window's thread and returns its result (false when it threw).
  // work must not touch widgets; it reads Cancelled and sets Done and Total.
  bool Run(QWidget* owner, const QString& what, const std::function<bool()>& work);
  bool Busy() const { return busy_; }

  std::atomic<bool> Cancelled{false};
  std::atomic<std::uint64_t> Done{0}, Total{0};

 private:
  bool busy_ = false;
};

}  // namespace dersova
