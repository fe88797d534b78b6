/*
 * Sends every exception that escapes an event handler or a Guarded call to ReportUnhandledError,
 * which logs it under the main form's class and then shows it through the presenter set by
 * SetErrorPresenter or, without one, a critical message box. ActionLogFilter watches mouse and
 * hide events of all widgets and writes one log line per left click on a named control, per extra
 * mouse button release and per hidden modal dialog. Copies of one press delivered to several
 * parents are recognised by timestamp, position and type and are logged once.
 */
#include "widgets/AppEvents.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <typeinfo>

#include "store/ActionLog.h"
#include "store/LogWriter.h"
#include "widgets/QtText.h"

namespace dersova {

namespace {

// Function-local static holder; it stays empty until SetErrorPresenter fills it, and while empty
// ReportUnhandledError falls back to the message box.
std::function<void(const QString&)>& Presenter() {
  static std::function<void(const QString&)> show;
  return show;
}

// Caption or text a click on this control is logged with.
QString ControlText(const QWidget* w) {
  // A "caption" property set on the widget overrides whatever text its kind would give.
  if (const QVariant v = w->property("caption"); v.isValid()) return v.toString();
  // The ampersand marking the mnemonic is removed so the log shows the visible text.
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text().remove('&');
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return Q(LoggedControlText(S(e->text()), e->echoMode() != QLineEdit::Normal));
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  // Widgets of any other kind fall back to their window title.
  return w->windowTitle();
}

}  // namespace

void SetErrorPresenter(std::function<void(const QString&)> show) { Presenter() = std::move(show); }

void ReportUnhandledError(const std::string& className, const std::string& message) {
  // The log line is written before the error is shown, so it is kept even when the box is never
  // dismissed.
  WriteLog(kMainFormClass, ErrorOperation(className), message);
  if (Presenter()) {
    Presenter()(Q(message));
    return;
  }
  QMessageBox::critical(QApplication::activeWindow(), "Dersova", Q(message));
}

void Guarded(const QObject* source, const std::function<void()>& fn) {
  // A null source is reported under "QObject".
  const std::string cls = source ? source->metaObject()->className() : "QObject";
  try {
    fn();
  } catch (const std::exception& e) {
    ReportUnhandledError(cls, e.what());
  } catch (...) {
    ReportUnhandledError(cls, "Bilinmeyen hata");
  }
}

DersovaApplication::DersovaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DersovaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // Without a receiver the exception's own type name stands in for the class; returning false
    // afterwards reports the event as unhandled.
    ReportUnhandledError(receiver ? receiver->metaObject()->className() : typeid(e).name(), e.what());
  } catch (...) {
    ReportUnhandledError(receiver ? receiver->metaObject()->className() : "QObject", "Bilinmeyen hata");
  }
  return false;
}

void ActionLogFilter::Remember(const QMouseEvent* me) {
  lastStamp_ = me->timestamp();
  lastPos_ = me->globalPosition();
  lastType_ = me->type();
}

bool ActionLogFilter::eventFilter(QObject* obj, QEvent* ev) {
  try {
    // Only widgets are logged; other objects pass through untouched.
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    const QEvent::Type t = ev->type();
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease) {
      auto* me = static_cast<QMouseEvent*>(ev);
      // A press travels up the parents as copies of one event: log it once.
      if (me->timestamp() == lastStamp_ && me->globalPosition() == lastPos_ && t == lastType_) return false;
      const QWidget* form = w->window();
      // Extra mouse buttons are logged on release and the left button on press; other buttons, and
      // the other half of each click, are not logged and do not update the remembered event.
      if (t == QEvent::MouseButtonRelease && (me->button() == Qt::XButton1 || me->button() == Qt::XButton2)) {
        Remember(me);
        WriteLog(kMainFormClass, "appEvntMsg", ExtraButtonText(S(form->windowTitle()), S(form->objectName())));
      } else if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        Remember(me);
        // The control is the nearest widget with a name (a tile's caption label belongs to the tile).
        const QWidget* c = w;
        // Qt's own inner widgets (a grid's viewport) are named "qt_...": they belong to their control.
        while (c && c != form && (c->objectName().isEmpty() || c->objectName().startsWith("qt_")))
          c = c->parentWidget();
        // Nothing is logged when the walk reaches the form or runs out of parents without finding
        // a named control.
        if (c && c != form)
          WriteLog(kMainFormClass, "appEvntMsg",
                   ClickedText(S(ControlText(c)), S(c->objectName()), S(form->objectName())));
      }
    } else if (t == QEvent::Hide) {
      // Only modal top-level dialogs count as closed forms when they are hidden.
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isModal() && d->isWindow())
        WriteLog(kMainFormClass, "appEvntCloseMsg", FormClosedText(S(d->windowTitle()), S(d->objectName())));
    }
  } catch (const std::exception& e) {
    // A failure inside the logging is itself logged instead of escaping the filter.
    WriteLog(kMainFormClass, "appEvntMsg", e.what());
  }
  return false;  // the log never consumes an event
}

}  // namespace dersova
