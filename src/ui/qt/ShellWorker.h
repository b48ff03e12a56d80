// The worker thread's side of larkbeam-config: the serial port, the beacon
// device, the shell and its 100 ms transfer timer. Built and run on the worker
// thread, so no tick, however long it blocks on the serial line, ever holds
// up the window.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "device/BeaconDevice.h"
#include "serial/SerialDriver.h"
#include "serial/SerialPort.h"
#include "ui/MainShell.h"
#include "ui/qt/GuiBridge.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtDialogHost.h"

namespace larkbeam::ui {

class ShellWorker : public QObject {
  Q_OBJECT

 public:
  // `noLimit`: store a transmit frequency outside the band as typed.
  ShellWorker(MainWindow& window, GuiBridge& bridge, PortLister listPorts, bool noLimit);
  ~ShellWorker() override;

 public slots:
  // Makes the long-lived objects and runs the dialog's initialisation.
  void Start();
  // A command with the form as the window showed it. Where the shell asks a
  // question, the window asks the user and the command comes back here with
  // the answer.
  void Run(const CommandRequest& request);
  // The window's close box.
  void Close();
  // True, with the shell's busy notice in the status line, while a transfer
  // under way forbids the window to change the form (an imported plan).
  bool FormChangeRefused();

 private:
  void Tick();
  // Has the window ask the user what the shell wants to know (on the window's
  // thread, without waiting) and send `request` back with the answer.
  void Ask(const CommandReply& reply, CommandRequest request);

  MainWindow& window_;
  GuiBridge& bridge_;
  PortLister listPorts_;
  bool noLimit_;
  QTimer* timer_ = nullptr;
  std::unique_ptr<SerialDriver> driver_;
  std::unique_ptr<SerialPort> port_;
  std::unique_ptr<BeaconDevice> device_;
  std::unique_ptr<QtDialogHost> host_;
  std::unique_ptr<MainShell> shell_;
};

}  // namespace larkbeam::ui
