// Entry point of LarkbeamConfig.exe: settles the "/NOLIMIT" switch, creates
// the main dialog (modeless, shown by its own initialisation) and runs the
// message loop until a quit request, then exits with code 0. A dialog that
// cannot be created, or whose transfer timer cannot be started, ends the
// program with a message box saying so and exit code 1: a message loop with no
// window, or a dialog whose transfers never advance, would only look hung.
#include <windows.h>

#include "ui/CommandLine.h"
#include "ui/ControlIds.h"
#include "ui/win32/MainDialog.h"

namespace {

constexpr const char* kStartFailedCaption = "Larkbeam Config";
constexpr const char* kNoDialogText = "The main window could not be created.";
constexpr const char* kNoTimerText = "The transfer timer could not be started.";

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

int StartFailed(const char* text) {
  MessageBoxA(nullptr, text, kStartFailedCaption, MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  larkbeam::ui::MainDialog state;
  // The tail is taken from the whole command line rather than from the
  // runtime's lpCmdLine, so that a program path with bytes above 127 is
  // skipped by the same rule as any other.
  state.device.SetNoLimit(larkbeam::ui::IsNoLimitCommandLine(GetCommandLineA(), IsAnsiLeadByte));

  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                   larkbeam::ui::MainDialogProc, reinterpret_cast<LPARAM>(&state));
  if (dialog == nullptr) {
    state.Release();
    return StartFailed(kNoDialogText);
  }
  if (!state.Ready()) {
    DestroyWindow(dialog);
    state.Release();
    return StartFailed(kNoTimerText);
  }

  MSG msg;
  // -1 (an invalid call) cannot arise with no window filter; it ends the loop
  // like WM_QUIT rather than spinning.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  DestroyWindow(dialog);
  state.Release();
  return 0;
}
