// The main dialog's procedure and the objects it works on, for WinMain.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "device/BeaconDevice.h"
#include "serial/SerialDriver.h"
#include "serial/SerialPort.h"
#include "ui/MainShell.h"
#include "ui/win32/Win32DialogHost.h"

namespace larkbeam::ui {

// The program's long-lived objects: the serial port and the beacon device,
// made before the dialog and released after it in reverse order, and the
// host and shell of the dialog once it has been initialised. WinMain owns it
// and hands it to the dialog as its creation parameter.
struct MainDialog {
  MainDialog() : port(*driver), device(port) {}

  std::unique_ptr<SerialDriver> driver = MakePlatformSerialDriver();
  SerialPort port;
  BeaconDevice device;
  std::optional<Win32DialogHost> host;
  std::optional<MainShell> shell;

  // True once the dialog has been initialised and its transfer timer runs.
  bool Ready() const { return shell && host && host->TimerStarted(); }
  // Ends the shell and its host after the dialog window has been destroyed.
  void Release() {
    shell.reset();
    host.reset();
  }
};

// Turns the dialog's messages into calls on the shell logic. The creation
// parameter (lParam of WM_INITDIALOG) is the MainDialog.
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace larkbeam::ui
