#pragma once
// "UYARI": the one shared confirmation dialog. Enter presses the default button
// ("Tamam" unless the question asks otherwise), Esc "İptal".
#include <QDialog>
#include <string_view>

class QPlainTextEdit;
class QPushButton;

namespace dersova {

class TWarningForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWarningForm(QWidget* parent = nullptr);
  // Shows the text modally; withCancel makes "İptal" usable, cancelByDefault makes it
  // the button Enter presses (for questions whose "Tamam" loses data). True when
  // "Tamam" was chosen.
  bool Run(const QString& text, bool withCancel, bool cancelByDefault = false);
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPlainTextEdit* TextArea() const { return memo_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  static constexpr int kWidth = 285, kHeight = 250;
  QPlainTextEdit* memo_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// The shared instance: made once (by the main window, or at first use) and reused.
TWarningForm& WarningForm(QWidget* parent = nullptr);
void ShowWarning(std::string_view text);
bool AskWarning(std::string_view text);
// As AskWarning, with "İptal" as the default button.
bool AskWarningCancelFirst(std::string_view text);

}  // namespace dersova
