#include "widgets/WarningDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/QtText.h"

namespace dersova {

TWarningForm::TWarningForm(QWidget* parent) : QDialog(parent) {
  setObjectName("WarningForm");
  setWindowTitle("UYARI");
  setModal(true);
  setFixedSize(285, 250);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setReadOnly(true);
  memo_->setFocusPolicy(Qt::NoFocus);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont f = memo_->font();
  f.setPointSize(11);
  f.setBold(true);
  memo_->setFont(f);
  ok_ = new QPushButton("Tamam", this);
  ok_->setObjectName("btnOk");
  cancel_ = new QPushButton("İptal", this);
  cancel_->setObjectName("btnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(memo_, 1);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TWarningForm::Run(const QString& text, bool withCancel, bool cancelByDefault) {
  memo_->clear();
  memo_->setPlainText(text);
  cancel_->setEnabled(withCancel);
  QPushButton* def = withCancel && cancelByDefault ? cancel_ : ok_;
  (def == ok_ ? cancel_ : ok_)->setDefault(false);
  def->setDefault(true);
  def->setFocus();
  return exec() == QDialog::Accepted;
}

void TWarningForm::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (cancel_->isDefault() && cancel_->isEnabled())
        cancel_->click();
      else if (ok_->isEnabled())
        ok_->click();
      return;
    case Qt::Key_Escape:
      if (cancel_->isEnabled()) cancel_->click();
      return;
    default: QDialog::keyPressEvent(e);
  }
}

namespace {
QPointer<TWarningForm> gWarningForm;
}

TWarningForm& WarningForm(QWidget* parent) {
  if (!gWarningForm) gWarningForm = new TWarningForm(parent ? parent : QApplication::activeWindow());
  return *gWarningForm;
}

void ShowWarning(std::string_view text) { WarningForm().Run(Q(text), false); }
bool AskWarning(std::string_view text) { return WarningForm().Run(Q(text), true); }
bool AskWarningCancelFirst(std::string_view text) { return WarningForm().Run(Q(text), true, true); }

}  // namespace dersova
