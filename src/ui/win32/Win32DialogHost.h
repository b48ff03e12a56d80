// DialogHost over a real Win32 dialog: each operation is one or two Win32
// calls per control on the dialog window. No logic lives here. The file
// dialogs are asked here too, by the dialog procedure, before it hands the
// shell the command with the chosen path.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/DialogHost.h"

namespace larkbeam::ui {

class Win32DialogHost final : public DialogHost {
 public:
  explicit Win32DialogHost(HWND dialog) : dialog_(dialog) {}

  void ShowForm(const FormSnapshot& form, FormParts parts) override;
  // The controls as they stand, each text read through a buffer of its
  // field's capacity.
  FormSnapshot ReadForm();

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

  // The common file dialogs; nullopt when the user cancels. Their message
  // loops run the transfer timer meanwhile.
  std::optional<std::string> AskSavePath(const std::string& defaultName);
  std::optional<std::string> AskOpenPath();

  void ShowMessage(const std::string& caption, const std::string& text) override;

  void Quit() override;

 private:
  HWND dialog_;
  bool timerStarted_ = false;
};

}  // namespace larkbeam::ui
