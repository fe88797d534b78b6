#include "widgets/KeyFilters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "store/Text.h"
#include "widgets/QtText.h"

namespace dersova {

namespace {

using CharRule = bool (*)(char32_t);

// Drops typed characters the rule refuses; control keys (arrows, delete, tab) pass.
class CharFilter : public QObject {
 public:
  CharFilter(QObject* parent, CharRule rule) : QObject(parent), rule_(rule) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(obj, ev);
    const QString text = static_cast<QKeyEvent*>(ev)->text();
    for (char32_t c : text.toUcs4())
      if (c >= 0x20 && c != 0x7F && !rule_(c)) return true;
    return false;
  }

 private:
  CharRule rule_;
};

// Replaces the typed text by what the mapping makes of it; an empty result drops the key.
class KeyMapFilter : public QObject {
 public:
  KeyMapFilter(QObject* parent, KeyMapping map) : QObject(parent), map_(std::move(map)) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress || resending_) return QObject::eventFilter(obj, ev);
    auto* key = static_cast<QKeyEvent*>(ev);
    const QString text = key->text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F) return false;
    const QString mapped = map_(text);
    if (mapped.isEmpty()) return true;
    if (mapped == text) return false;
    // The mapped key goes to the widget in place of the typed one.
    QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), mapped, key->isAutoRepeat(), key->count());
    resending_ = true;
    QCoreApplication::sendEvent(obj, &replaced);
    resending_ = false;
    return true;
  }

 private:
  KeyMapping map_;
  bool resending_ = false;
};

}  // namespace

void InstallDigitsOnly(QLineEdit* edit) {
  edit->installEventFilter(new CharFilter(edit, [](char32_t c) { return NumberKeyAllowed(c); }));
  // Pasted text follows the same rule.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
}

void InstallDateKeys(QLineEdit* edit) {
  edit->installEventFilter(new CharFilter(edit, [](char32_t c) { return DateKeyAllowed(c); }));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), edit));
}

void InstallKeyMapping(QWidget* widget, KeyMapping map) {
  widget->installEventFilter(new KeyMapFilter(widget, std::move(map)));
}

void InstallTurkishUpper(QWidget* widget) {
  InstallKeyMapping(widget, [](const QString& text) { return Q(TurkishUpper(S(text))); });
}

}  // namespace dersova
