#pragma once
// Typing rules of input fields, as event filters so that any form can reuse them.
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace dersova {

// Digits and backspace only (numbers, codes).
void InstallDigitsOnly(QLineEdit* edit);
// Digits, "." and backspace (dates).
void InstallDateKeys(QLineEdit* edit);
// Every typed character upper-cased with the Turkish rules (ı → I, i → İ).
void InstallTurkishUpper(QWidget* widget);
// Every typed text replaced by map(text); an empty result drops the key. Control keys pass.
using KeyMapping = std::function<QString(const QString&)>;
void InstallKeyMapping(QWidget* widget, KeyMapping map);

}  // namespace dersova
