/*
 * Builds the layouts and buttons the small dialogs share. Row lays widgets out left to right, with
 * kStretch marking where spare width goes, and OkCancelRow and MakeOkCancelRow build on it.
 * AcceptOrWarn closes a dialog only when the core refused nothing.
 */
#include "widgets/DialogParts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "widgets/FormHelpers.h"
#include "widgets/WarningDialog.h"

namespace dersova {

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) {
    // kStretch is nullptr, so a null entry becomes a stretch instead of a widget; {kStretch, ok,
    // cancel} pushes both buttons to the right end.
    if (w == kStretch)
      row->addStretch();
    else
      row->addWidget(w);
  }
  return row;
}

QVBoxLayout* Captioned(QWidget* parent, const QString& caption, QWidget* list) {
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(caption, parent));
  column->addWidget(list);
  return column;
}

QLineEdit* SizedField(QWidget* parent, const QString& objectName, int maxLength, int width) {
  auto* e = Named<QLineEdit>(parent, objectName);
  e->setMaxLength(maxLength);
  e->setFixedWidth(width);
  return e;
}

void SetColumnWidths(QTableView* t, const std::vector<int>& widths) {
  // Only as many columns as widths has entries are set; later columns keep their width, and an
  // empty vector changes nothing.
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) t->setColumnWidth(c, widths[c]);
}

QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel) {
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  return Row({kStretch, ok, cancel});
}

QHBoxLayout* MakeOkCancelRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel) {
  ok = NamedButton(parent, "Tamam", "btnOk");
  cancel = NamedButton(parent, "İptal", "btnCancel");
  return OkCancelRow(ok, cancel);
}

bool AcceptOrWarn(QDialog* d, const std::optional<std::string>& refused) {
  // Any refusal text that is present keeps d open and returns false; only an empty optional
  // reaches accept.
  if (refused) {
    ShowWarning(*refused);
    return false;
  }
  d->accept();
  return true;
}

}  // namespace dersova
