// DialogHost over the page: every operation is a call into the page's script
// (Module.page, src/ui/web/site/app.js), which owns the HTML controls. Texts
// cross as Latin-1 bytes, as in the desktop programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "ui/DialogHost.h"
#include "ui/FormSnapshot.h"

namespace larkbeam::web {

class WebDialogHost : public ui::DialogHost {
 public:
  void ShowForm(const ui::FormSnapshot& form, ui::FormParts parts) override;
  bool FillPortList() override;
  void AddPort(const std::string& name) override;
  void SelectPort(int index) override;
  void SetStatusLine(const std::string& text) override;
  void SetHint(const std::string& text) override;
  ui::Rect WindowRect() override { return {}; }
  int ScreenWidth() override { return 0; }
  int ScreenHeight() override { return 0; }
  void ShowAt(int, int) override {}
  void StartTransferTimer() override;
  // A modal dialog in the page; returns at once.
  void ShowMessage(const std::string& caption, const std::string& text) override;
  // A page cannot close its own tab; the commands simply stay available.
  void Quit() override {}

  // The form as the page's controls hold it now.
  ui::FormSnapshot Snapshot();
  // Asks the user whether to write values the beacon will hold otherwise
  // than typed (awaited: the page's own dialog).
  bool ConfirmWrite(const std::vector<std::string>& changes);
  // Asks which generation a file without a record of it was made for, shown
  // with how it reads in each layout (awaited): Gen1, Gen2 for the layout of
  // generations 2 and 3, or nothing when cancelled.
  std::optional<DeviceGeneration> AskGeneration(const std::vector<std::string>& readings);
  // Offers the in-memory file at `path` as a download once the command ends.
  void OfferDownload(const std::string& path);
};

}  // namespace larkbeam::web
