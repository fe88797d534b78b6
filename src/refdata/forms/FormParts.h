#pragma once
// Small builders shared by the reference-data forms.
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <initializer_list>

namespace dersova {

// A push button that never acts as a default button: Enter in a field must not press it.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

inline QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  return e;
}

// A status bar with one permanent section per text, as the function-key hints.
QStatusBar* MakeStatusBar(QWidget* parent, std::initializer_list<const char*> texts);

// Width a grid needs to show all its columns without a scroll bar.
int GridWidth(const int* widths, int columns);

}  // namespace dersova
