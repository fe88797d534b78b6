#pragma once
// The program's look: a calm grey palette on the Fusion style, "Arial" text.
class QApplication;

namespace dersova {

void ApplyDersovaStyle(QApplication& app);
// Loads Qt's own Turkish texts (the buttons of standard dialogs).
void LoadQtTurkish(QApplication& app);

}  // namespace dersova
