// Entry point of LarkbeamConfig.exe: settles the "/NOLIMIT" switch, creates
// the main dialog (modeless, shown by its own initialisation) and runs the
// message loop until a quit request, then exits with code 0.
#include <windows.h>

#include "config/NoLimit.h"
#include "ui/CommandLine.h"
#include "ui/ControlIds.h"
#include "ui/win32/MainDialog.h"

namespace {

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The tail is taken from the whole command line rather than from the
  // runtime's lpCmdLine, so that a program path with bytes above 127 is
  // skipped by the same rule as any other.
  if (larkbeam::ui::IsNoLimitCommandLine(GetCommandLineA(), IsAnsiLeadByte)) {
    larkbeam::SetNoLimit(true);
  }

  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                   larkbeam::ui::MainDialogProc, 0);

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
  larkbeam::ui::ReleaseMainDialog();
  return 0;
}
