#pragma once
// The main window as the forms of every area see it: the open term, the actions behind
// its tiles and buttons, and the way it runs a dialog. The areas join their forms to a
// host handed to them, so none of them depends on the main window itself.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

#include "store/TermStore.h"

namespace dersova {

class TFormHost : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;

  virtual TIOObj& Store() = 0;
  // Runs a dialog modally, then whatever the host does after every modal dialog.
  virtual int RunModal(const std::function<int()>& exec) = 0;

  // Actions of the tiles and buttons whose dialogs come from the areas: they are
  // connected by replacing the entry under the tile's or button's object name.
  std::map<QString, std::function<void()>> Actions;
};

}  // namespace dersova
