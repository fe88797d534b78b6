#pragma once
// Application-wide events: every unhandled error is logged and shown, every click
// on a control and every closed modal form is logged.
#include <QApplication>
#include <QMouseEvent>
#include <functional>
#include <string>

namespace dersova {

// Logs the error with the class of the object that raised it, then shows it.
void ReportUnhandledError(const std::string& className, const std::string& message);
// Tests replace the error box (which would wait for a user).
void SetErrorPresenter(std::function<void(const QString&)> show);

class DersovaApplication : public QApplication {
  Q_OBJECT
 public:
  DersovaApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The user-action log; install on the application.
class ActionLogFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void Remember(const QMouseEvent* me);
  quint64 lastStamp_ = 0;
  QPointF lastPos_;
  QEvent::Type lastType_ = QEvent::None;
};

// Runs fn; an error it throws goes to ReportUnhandledError with the source's class.
void Guarded(const QObject* source, const std::function<void()>& fn);

}  // namespace dersova
