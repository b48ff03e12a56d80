// The dialog procedure of IDD_MAIN: a thin adapter that hands each message to
// MainShell and returns its answer. The process's two long-lived objects, the
// serial port and the beacon device, are defined here, constructed before
// WinMain runs and destroyed after it returns, in reverse order.
#include "ui/win32/MainDialog.h"

#include <memory>
#include <optional>

#include "device/BeaconDevice.h"
#include "serial/SerialDriver.h"
#include "serial/SerialPort.h"
#include "ui/MainShell.h"
#include "ui/win32/Win32DialogHost.h"

namespace larkbeam::ui {

namespace {

// Declaration order is construction order within this file.
std::unique_ptr<SerialDriver> g_driver = MakePlatformSerialDriver();
SerialPort g_port(*g_driver);
BeaconDevice g_device(g_port);

// Made when the dialog is initialised; messages that come before that (font
// set-up) are left to the system.
std::optional<Win32DialogHost> g_host;
std::optional<MainShell> g_shell;

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_shell.reset();
    g_host.emplace(dialog);
    g_shell.emplace(*g_host, g_device);
    return g_shell->OnInitDialog() ? TRUE : FALSE;
  }
  if (!g_shell) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return g_shell->OnCommand(wParam) ? TRUE : FALSE;
    case WM_TIMER:
      return g_shell->OnTimer(wParam) ? TRUE : FALSE;
    case WM_CLOSE:
      return g_shell->OnClose() ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

void SetDeviceNoLimit(bool on) { g_device.noLimit = on; }

bool MainDialogReady() { return g_shell && g_host && g_host->TimerStarted(); }

void ReleaseMainDialog() {
  g_shell.reset();
  g_host.reset();
}

}  // namespace larkbeam::ui
