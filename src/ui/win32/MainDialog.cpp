// The dialog procedure of IDD_MAIN: a thin adapter that hands each message to
// MainShell and returns its answer. A command arrives with the form as the
// dialog shows it; where the shell asks for a file, the common dialog runs
// here and the command goes to the shell again with the chosen path.
#include "ui/win32/MainDialog.h"

#include "ui/FormControls.h"

namespace larkbeam::ui {

namespace {

MainDialog* StateOf(HWND dialog) {
  return reinterpret_cast<MainDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void RunCommand(MainDialog& state, Command command) {
  Win32DialogHost& host = *state.host;
  CommandRequest request;
  request.command = command;
  request.form = host.ReadForm();
  const CommandReply reply = state.shell->OnCommand(request);
  std::optional<std::string> path;
  switch (reply.next) {
    case CommandReply::Next::AskSavePath:
      path = host.AskSavePath(reply.defaultName);
      break;
    case CommandReply::Next::AskOpenPath:
      path = host.AskOpenPath();
      break;
    default:
      return;
  }
  if (!path) return;  // cancelled: nothing else happens
  // The form is read once the file has been chosen.
  request.form = host.ReadForm();
  request.path = std::move(path);
  state.shell->OnCommand(request);
}

}  // namespace

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<MainDialog*>(lParam);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->shell.reset();
    state->host.emplace(dialog);
    state->shell.emplace(*state->host, state->device, ShellOptions::WindowsDialog());
    state->shell->OnInitDialog();
    return TRUE;  // the system sets the focus to the first control
  }
  // Messages before initialisation (font set-up) are left to the system.
  MainDialog* state = StateOf(dialog);
  if (state == nullptr || !state->shell) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      // The whole wParam is compared, so notifications (a non-zero high
      // word) never match a command.
      const std::optional<Command> command = CommandOfControl(wParam);
      if (!command) return FALSE;
      RunCommand(*state, *command);
      return TRUE;
    }
    case WM_TIMER:
      state->shell->OnTimer(wParam);
      return FALSE;
    case WM_CLOSE:
      state->shell->OnClose();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace larkbeam::ui
