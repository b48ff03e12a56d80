// The main dialog's procedure and the objects it works on, for WinMain.
#pragma once

#include <windows.h>

namespace larkbeam::ui {

// Turns the dialog's messages into calls on the shell logic.
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Sets the no-limit switch of the beacon device ("/NOLIMIT").
void SetDeviceNoLimit(bool on);

// True once the dialog has been initialised and its transfer timer runs.
bool MainDialogReady();

// Ends the shell and its host after the dialog window has been destroyed.
void ReleaseMainDialog();

}  // namespace larkbeam::ui
