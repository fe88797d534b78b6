#pragma once
// The main window "Dersova": logo, the open term, the top buttons and the tiles.
// It reloads the term every time it becomes active and signs the user in.
#include <functional>

#include "shell/Activation.h"
#include "shell/ShellHooks.h"
#include "store/TermStore.h"
#include "widgets/FormHost.h"

class QLabel;
class QPushButton;
class QTimer;

namespace dersova {

class Tile;
class TEnPassEditForm;
class TEnPassForm;
class TOptionForm;

struct MainFormOptions {
  std::function<int()> Today;            // the local date; tests fix it
  std::function<void()> OnCloseFailure;  // a failed closing ends the process at once
};

class TMainForm : public TFormHost {
  Q_OBJECT
 public:
  TMainForm(TIOObj& io, ShellHooks hooks, MainFormOptions options = {});
  ~TMainForm() override;

  // Runs the activation sequence once; nested calls (from its own dialogs) are skipped.
  void Activate();
  // Runs a dialog modally, then the activation that follows every modal dialog.
  int RunModal(const std::function<int()>& exec) override;

  TIOObj& Store() override { return io_; }
  const ShellState& State() const { return state_; }
  QLabel* TitleLine() const { return title_; }
  QLabel* VersionLabel() const { return version_; }
  Tile* TileNamed(const QString& objectName) const;
  QPushButton* ButtonNamed(const QString& objectName) const;
  TOptionForm* OptionForm() const { return optionForm_; }
  TEnPassForm* PasswordForm() const { return passForm_; }
  TEnPassEditForm* PasswordEditForm() const { return passEditForm_; }
  bool Closed() const { return closedOnce_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  class Ui;
  void BuildUi();
  void Trigger(const QString& objectName);
  void OpenSettings();

  TIOObj& io_;
  ShellHooks hooks_;
  MainFormOptions options_;
  ShellState state_;
  QLabel* title_ = nullptr;
  QLabel* version_ = nullptr;
  TOptionForm* optionForm_ = nullptr;
  TEnPassEditForm* passEditForm_ = nullptr;
  TEnPassForm* passForm_ = nullptr;
  bool activating_ = false;
  bool activeSinceRun_ = false;
  int modalDepth_ = 0;
  bool closing_ = false;
  bool closedOnce_ = false;
};

}  // namespace dersova
