// DialogHost over a real Win32 dialog: each operation is one or two Win32
// calls on the dialog window or one of its controls. No logic lives here.
#pragma once

#include <windows.h>

#include "ui/DialogHost.h"

namespace larkbeam::ui {

class Win32DialogHost final : public DialogHost {
 public:
  explicit Win32DialogHost(HWND dialog) : dialog_(dialog) {}

  void SetItemText(int id, const std::string& text) override;
  std::string GetItemText(int id, int capacity) override;
  bool IsChecked(int id) override;
  void SetCheck(int id, bool checked) override;
  void EnableItem(int id, bool enabled) override;
  std::string GetPortListText(int capacity) override;

  void AddPort(const std::string& name) override;
  void SelectPort(int index) override;

  void SetStatusLine(const std::string& text) override;

  Rect WindowRect() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  void ShowAt(int x, int y) override;

  void StartTransferTimer() override;
  // False when SetTimer refused: the dialog's transfers would never advance.
  bool TimerStarted() const { return timerStarted_; }

  std::optional<std::string> AskSavePath(const std::string& defaultName) override;
  std::optional<std::string> AskOpenPath() override;

  void ShowMessage(const std::string& caption, const std::string& text) override;

  void Quit() override;

 private:
  HWND dialog_;
  bool timerStarted_ = false;
};

}  // namespace larkbeam::ui
