/*
 * Builds the function-key hint bar and computes the outer width a grid needs.
 */
#include "refdata/forms/FormParts.h"

#include <QLabel>

namespace dersova {

QStatusBar* MakeStatusBar(QWidget* parent, std::initializer_list<const char*> texts) {
  auto* bar = new QStatusBar(parent);
  bar->setSizeGripEnabled(false);
  for (const char* t : texts) {
    auto* l = new QLabel(QString::fromUtf8(t), bar);
    l->setMinimumWidth(110);
    bar->addWidget(l);
  }
  return bar;
}

// Sum of the column widths plus 4 for the frame and 20 for a scroll bar; widths {100, 50} give
// 174.
int GridWidth(const int* widths, int columns) {
  int w = 4;  // frame
  for (int c = 0; c < columns; ++c) w += widths[c];
  return w + 20;  // room for the vertical scroll bar
}

}  // namespace dersova
