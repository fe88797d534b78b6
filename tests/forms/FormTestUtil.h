#pragma once
// Helpers of the form tests: a temporary drive root, Turkish typing, and a script
// that answers modal dialogs as they appear.
#include <QApplication>
#include <algorithm>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

namespace formtest {

namespace fs = std::filesystem;

class TempDrive {
 public:
  TempDrive() {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("dersova_form_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDrive() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Types any text, Turkish letters included, one key event per character.
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Answers modal dialogs in order. A step that leaves its dialog open gets it rejected,
// so a failed check never hangs the test; dialogs beyond the script are rejected too.
class ModalScript : public QObject {
 public:
  using Step = std::function<void(QDialog*)>;
  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }
  const std::vector<QString>& Seen() const { return seen_; }
  size_t Handled() const { return next_; }

 private:
  void Poll() {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || std::find(handling_.begin(), handling_.end(), d) != handling_.end()) return;
    handling_.push_back(d);
    seen_.push_back(d->windowTitle());
    const size_t index = next_++;
    // Run outside the polling timer's slot: Qt does not fire a timer again while its slot runs,
    // and a step may open a dialog of its own that the script must answer too.
    QTimer::singleShot(0, this, [this, d, index] {
      if (index < steps_.size()) steps_[index](d);
      if (d->isVisible()) d->reject();
      handling_.erase(std::find(handling_.begin(), handling_.end(), d));
    });
  }
  std::vector<Step> steps_;
  std::vector<QString> seen_;
  size_t next_ = 0;
  std::vector<QDialog*> handling_;
  QTimer timer_;
};

}  // namespace formtest
