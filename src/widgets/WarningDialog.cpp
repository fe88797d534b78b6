/*
 * A single shared modal dialog that shows a warning or a yes/no question. WarningForm creates it
 * on first use and returns the same instance on later calls. Run widens the dialog to fit the
 * text, chooses which button Enter presses, and blocks in exec. keyPressEvent maps Enter and Esc
 * onto the buttons, and the three free functions call Run with the button modes preset.
 */
#include "widgets/WarningDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/QtText.h"

namespace dersova {

TWarningForm::TWarningForm(QWidget* parent) : QDialog(parent) {
  setObjectName("WarningForm");
  setWindowTitle("UYARI");
  setModal(true);
  setFixedSize(kWidth, kHeight);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName("Memo1");
  memo_->setReadOnly(true);
  // The read-only text never takes focus, so focus stays on the button that Run chooses.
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
  // A file name is read whole: the box grows until the longest word of the text (a name
  // such as "GERIALMAONCESI-2026-12-17-1321.zip", never broken in two) fits on one line.
  // Words end at spaces and line ends only: a no-break space holds a label to its folder.
  const QFontMetrics fm(memo_->font());
  int longest = 0;
  for (const QString& word : text.split(QRegularExpression("[ \\t\\n]+"), Qt::SkipEmptyParts))
    longest = std::max(longest, fm.horizontalAdvance(word));
  // This is everything around the text's width: both frames, both document margins, room for a
  // vertical scroll bar, the layout's side margins and 8 pixels spare.
  const int chrome = 2 * memo_->frameWidth() + 2 * static_cast<int>(memo_->document()->documentMargin()) +
                     memo_->verticalScrollBar()->sizeHint().width() + layout()->contentsMargins().left() +
                     layout()->contentsMargins().right() + 8;
  int widest = 1000;
  if (const QScreen* screen = this->screen()) widest = std::min(widest, screen->availableGeometry().width() - 40);
  // The width stays between kWidth and the smaller of 1000 and the screen width less 40. std::max
  // keeps the upper bound no lower than kWidth, so clamp's range stays ordered on a narrow screen.
  // Example: a 200-pixel word plus 60 of chrome gives 260, which is raised to 285.
  setFixedSize(std::clamp(longest + chrome, kWidth, std::max(kWidth, widest)), kHeight);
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
      // With no usable cancel button, as in ShowWarning, Esc does nothing and the dialog stays
      // open.
      if (cancel_->isEnabled()) cancel_->click();
      return;
    default: QDialog::keyPressEvent(e);
  }
}

namespace {
QPointer<TWarningForm> gWarningForm;
}

TWarningForm& WarningForm(QWidget* parent) {
  // The parent counts only when the dialog is made, and later calls ignore it. The QPointer turns
  // null if the dialog is destroyed, and the next call then makes a new one.
  if (!gWarningForm) gWarningForm = new TWarningForm(parent ? parent : QApplication::activeWindow());
  return *gWarningForm;
}

void ShowWarning(std::string_view text) { WarningForm().Run(Q(text), false); }
bool AskWarning(std::string_view text) { return WarningForm().Run(Q(text), true); }
bool AskWarningCancelFirst(std::string_view text) { return WarningForm().Run(Q(text), true, true); }

}  // namespace dersova
