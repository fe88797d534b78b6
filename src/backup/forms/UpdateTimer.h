#pragma once
// The main window's update timer: first tick after a second, then every minute; a
// tick starts the update check on a worker thread when 10 minutes have passed since
// the last one, and the window keeps running meanwhile. After an installed update
// it offers to close the program; a new version it may not install (the package
// manager's or root's program file) is announced once, with how to install it.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "backup/UpdateCheck.h"

namespace dersova {

class TFormHost;

class TUpdateTimer : public QObject {
 public:
  TUpdateTimer(TFormHost& window, std::unique_ptr<TAWS3ClientUpdateProgram> client, int firstTickMs, int tickMs);
  ~TUpdateTimer() override;  // ends a running check and waits for it

  TAWS3ClientUpdateProgram& Client() { return *client_; }
  QTimer& Timer() { return timer_; }
  bool Running() const { return worker_.joinable(); }

 private:
  void Tick();
  void Finished();

  TFormHost& window_;
  std::unique_ptr<TAWS3ClientUpdateProgram> client_;
  QTimer timer_;
  int tickMs_;
  std::thread worker_;
  std::atomic<bool> abort_{false};
  bool updated_ = false;
  bool askPending_ = false;
  std::string announced_;  // the version whose "how to install" was shown
};

}  // namespace dersova
