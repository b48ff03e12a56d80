// larkbeam-config put together: the main window on the calling (window's)
// thread, the shell on a worker thread, and the wiring between them. The
// program's main() and the tests build it the same way.
#pragma once

#include <QObject>
#include <QThread>
#include <memory>

#include "ui/qt/GuiBridge.h"
#include "ui/qt/MainWindow.h"

namespace larkbeam::ui {

class ShellWorker;

class ConfigApp {
 public:
  // `noLimit` (--no-limit): store a transmit frequency outside the band as typed.
  explicit ConfigApp(PortLister listPorts, bool noLimit = false);
  // Stops the worker (after the tick under way, if any), then the window.
  ~ConfigApp();
  ConfigApp(const ConfigApp&) = delete;
  ConfigApp& operator=(const ConfigApp&) = delete;

  // Starts the worker, which initialises the dialog and shows the window.
  void Start();

  MainWindow& Window() { return *window_; }

  // Hands the worker a command with the form as the window shows it now.
  void Send(Command command);

 private:
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<GuiBridge> bridge_;
  QThread thread_;
  ShellWorker* worker_ = nullptr;
  bool started_ = false;
};

}  // namespace larkbeam::ui
