// The Win32 realisation of the dialog operations that the form and shell
// logic use. Text crosses the boundary through buffers of the capacity the
// caller names, so a control's text is cut exactly where the logic expects.
#include "ui/win32/Win32DialogHost.h"

#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/ConfigFile.h"
#include "serial/ProtocolConstants.h"
#include "ui/ControlIds.h"
#include "ui/DialogTexts.h"
#include "ui/FormControls.h"
#include "ui/MainShell.h"

namespace larkbeam::ui {

namespace {

// One filter pair, "Larkbeam Files (*.lb1)\0*.lb1\0"; the string's own
// terminator supplies the second NUL that ends the list.
const std::string& FileFilter() {
  static const std::string filter = [] {
    std::string pair = FileTypeFilter();
    pair.push_back('\0');
    pair.append("*.").append(kConfigFileExtension);
    pair.push_back('\0');
    return pair;
  }();
  return filter;
}

// The full structure including pvReserved, dwReserved and FlagsEx: 88 bytes in
// a 32-bit build, 152 in a 64-bit one. A smaller figure would make the 64-bit
// common dialog refuse the call.
constexpr DWORD kOpenFileNameSize = sizeof(OPENFILENAMEA);
#ifndef _WIN64
static_assert(kOpenFileNameSize == 88);
#endif

std::string TextFrom(const std::vector<char>& buffer, LRESULT copied) {
  if (copied <= 0) return {};
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

OPENFILENAMEA FileDialogSetup(HWND owner, char* file, DWORD flags) {
  OPENFILENAMEA ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = kOpenFileNameSize;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = FileFilter().c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = flags;
  ofn.lpstrDefExt = kConfigFileExtension;
  return ofn;
}

std::string ItemText(HWND dialog, int id, int capacity) {
  std::vector<char> buffer(static_cast<std::size_t>(capacity), '\0');
  const UINT copied = GetDlgItemTextA(dialog, id, buffer.data(), capacity);
  return TextFrom(buffer, static_cast<LRESULT>(copied));
}

}  // namespace

void Win32DialogHost::ShowForm(const FormSnapshot& form, FormParts parts) {
  // In the order of the fields, then the ten generation fields in theirs.
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<FormField>(i);
    const int id = ControlOf(field);
    if (IsCheckField(field)) {
      if (Has(parts, FormParts::Checks))
        SendDlgItemMessageA(dialog_, id, BM_SETCHECK,
                            form.Checked(field) ? BST_CHECKED : BST_UNCHECKED, 0);
    } else if (Has(parts, FormParts::Texts)) {
      SetDlgItemTextA(dialog_, id, form.Text(field).c_str());
    }
  }
  if (Has(parts, FormParts::Enabling))
    for (FormField field : kGenerationFields)
      EnableWindow(GetDlgItem(dialog_, ControlOf(field)), form.Enabled(field) ? TRUE : FALSE);
}

FormSnapshot Win32DialogHost::ReadForm() {
  FormSnapshot form;
  for (std::size_t i = 0; i < kFormFieldCount; ++i) {
    const auto field = static_cast<FormField>(i);
    const int id = ControlOf(field);
    if (IsCheckField(field))
      form.Checked(field) = SendDlgItemMessageA(dialog_, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    else
      // The dialog's buffers (ShellOptions::WindowsDialog() reads with the same).
      form.Text(field) = ItemText(dialog_, id, FormCapacities::Dialog().Of(field));
    form.Enabled(field) = IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE;
  }
  std::vector<char> buffer(kPortNameCapacity, '\0');
  const LRESULT copied = SendDlgItemMessageA(dialog_, IDC_PORT_LIST, WM_GETTEXT, kPortNameCapacity,
                                             reinterpret_cast<LPARAM>(buffer.data()));
  form.portName = TextFrom(buffer, copied);
  return form;
}

void Win32DialogHost::AddPort(const std::string& name) {
  SendDlgItemMessageA(dialog_, IDC_PORT_LIST, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(name.c_str()));
}

void Win32DialogHost::SelectPort(int index) {
  SendDlgItemMessageA(dialog_, IDC_PORT_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32DialogHost::SetStatusLine(const std::string& text) {
  SetDlgItemTextA(dialog_, IDC_STATUS, text.c_str());
}

Rect Win32DialogHost::WindowRect() {
  RECT r{};
  GetWindowRect(dialog_, &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

int Win32DialogHost::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int Win32DialogHost::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void Win32DialogHost::ShowAt(int x, int y) {
  RECT r{};
  GetWindowRect(dialog_, &r);
  SetWindowPos(dialog_, HWND_TOP, x, y, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
}

void Win32DialogHost::StartTransferTimer() {
  // No callback: the timer arrives as WM_TIMER at the dialog procedure.
  timerStarted_ = SetTimer(dialog_, MainShell::kTransferTimerId, protocol::kTickMs, nullptr) != 0;
}

std::optional<std::string> Win32DialogHost::AskSavePath(const std::string& defaultName) {
  char file[MAX_PATH] = {};
  defaultName.copy(file, MAX_PATH - 1);
  OPENFILENAMEA ofn = FileDialogSetup(
      dialog_, file, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES);
  if (!GetSaveFileNameA(&ofn)) return std::nullopt;
  return std::string(file, strnlen(file, MAX_PATH));
}

std::optional<std::string> Win32DialogHost::AskOpenPath() {
  char file[MAX_PATH] = {};
  OPENFILENAMEA ofn = FileDialogSetup(
      dialog_, file, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES);
  if (!GetOpenFileNameA(&ofn)) return std::nullopt;
  return std::string(file, strnlen(file, MAX_PATH));
}

void Win32DialogHost::ShowMessage(const std::string& caption, const std::string& text) {
  // No owner: the main dialog stays enabled while the box is open.
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void Win32DialogHost::Quit() { PostQuitMessage(0); }

}  // namespace larkbeam::ui
