// DialogHost over the page: every operation is a call into the page's script
// (Module.page, src/ui/web/site/app.js), which owns the HTML controls. Texts
// cross as Latin-1 bytes, as in the desktop programs.
#pragma once

#include <optional>
#include <string>

#include "ui/DialogHost.h"

namespace larkbeam::web {

class WebDialogHost : public ui::DialogHost {
 public:
  void SetItemText(int id, const std::string& text) override;
  std::string GetItemText(int id, int capacity) override;
  bool IsChecked(int id) override;
  void SetCheck(int id, bool checked) override;
  void EnableItem(int id, bool enabled) override;
  std::string GetPortListText(int capacity) override;
  bool FillPortList() override;
  void AddPort(const std::string& name) override;
  void SelectPort(int index) override;
  void SetStatusLine(const std::string& text) override;
  ui::Rect WindowRect() override { return {}; }
  int ScreenWidth() override { return 0; }
  int ScreenHeight() override { return 0; }
  void ShowAt(int, int) override {}
  void StartTransferTimer() override;
  // Saving goes to the in-memory file system; the page then offers the file
  // as a download. Loading takes the file the page's picker put there.
  std::optional<std::string> AskSavePath(const std::string& defaultName) override;
  std::optional<std::string> AskOpenPath() override;
  // A modal dialog in the page; returns when it was closed (awaited).
  void ShowMessage(const std::string& caption, const std::string& text) override;
  // A page cannot close its own tab; the commands simply stay available.
  void Quit() override {}

  // The hint under the form (role="alert"): port trouble, backups, JSON.
  void SetHint(const std::string& text);

  // The file the next AskOpenPath answers with (set by the page's picker).
  std::optional<std::string> pendingOpenPath;
};

}  // namespace larkbeam::web
