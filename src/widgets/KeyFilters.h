#pragma once
// Typing rules of input fields, as event filters so that any form can reuse them.
class QLineEdit;
class QWidget;

namespace dersova {

// Digits and backspace only (numbers, codes).
void InstallDigitsOnly(QLineEdit* edit);
// Digits, "." and backspace (dates).
void InstallDateKeys(QLineEdit* edit);
// Every typed character upper-cased with the Turkish rules (ı → I, i → İ).
void InstallTurkishUpper(QWidget* widget);

}  // namespace dersova
