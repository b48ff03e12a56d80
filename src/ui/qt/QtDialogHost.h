// DialogHost for the Linux desktop program. It is called on the worker
// thread, where the shell lives, and hands each operation to the main window
// on the window's thread as a posted call; only the placement at start waits
// for the window's answer. Nothing here asks the user anything.
#pragma once

#include <functional>
#include <string>

#include "ui/DialogHost.h"
#include "ui/qt/GuiBridge.h"
#include "ui/qt/MainWindow.h"

namespace larkbeam::ui {

class QtDialogHost final : public DialogHost {
 public:
  QtDialogHost(MainWindow& window, GuiBridge& bridge, PortLister listPorts,
               std::function<void()> startTimer)
      : window_(window),
        bridge_(bridge),
        listPorts_(std::move(listPorts)),
        startTimer_(std::move(startTimer)) {}

  void ShowForm(const FormSnapshot& form, FormParts parts) override;

  bool FillPortList() override;
  void AddPort(const std::string& name) override;
  void SelectPort(int index) override;

  void SetStatusLine(const std::string& text) override;
  void SetHint(const std::string& text) override;

  Rect WindowRect() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  void ShowAt(int x, int y) override;

  void StartTransferTimer() override { startTimer_(); }

  void ShowMessage(const std::string& caption, const std::string& text) override;

  void Quit() override;

 private:
  MainWindow& window_;
  GuiBridge& bridge_;
  PortLister listPorts_;
  std::function<void()> startTimer_;
  // The status line is rewritten at every timer message; only a change
  // crosses to the window.
  std::string shownStatus_;
  bool statusShown_ = false;
  std::string shownHint_;
};

}  // namespace larkbeam::ui
