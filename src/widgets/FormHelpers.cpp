#include "widgets/FormHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <string>

#include "store/TermStore.h"
#include "store/Text.h"
#include "widgets/QtText.h"
#include "widgets/WarningDialog.h"

namespace dersova {

QPushButton* NamedButton(QWidget* parent, const QString& text, const QString& objectName) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(objectName);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* ReadOnlyField(QWidget* parent, const QString& objectName, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(objectName);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setFixedWidth(width);
  return e;
}

void SaveAllOrWarn(TIOObj& io) {
  try {
    io.SaveAll();
  } catch (const std::exception& ex) {
    ShowWarning(std::string("Kayıt yapılamadı: ") + ex.what());
  }
}

void ShowSearchBox(QLineEdit* box, QWidget* grid, const QString& first) {
  const QRect r = grid->geometry();
  box->setGeometry(r.left() + 4, r.top() + 28, 220, 24);
  box->show();
  box->raise();
  box->setFocus();
  box->setText(Q(TurkishUpper(S(first))));
  box->setCursorPosition(static_cast<int>(box->text().size()));
  emit box->textEdited(box->text());
}

}  // namespace dersova
