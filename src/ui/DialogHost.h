// What the form and shell logic need of a dialog toolkit. The Win32 dialog
// procedure implements it over a real dialog; the unit tests implement it over
// plain maps. No toolkit types cross this interface.
#pragma once

#include <optional>
#include <string>

namespace larkbeam::ui {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The six form operations.
  virtual void SetItemText(int id, const std::string& text) = 0;
  // At most capacity - 1 characters; empty when the text is empty or unreadable.
  virtual std::string GetItemText(int id, int capacity) = 0;
  virtual bool IsChecked(int id) = 0;
  virtual void SetCheck(int id, bool checked) = 0;
  virtual void EnableItem(int id, bool enabled) = 0;
  // The text of the port list's edit field, at most capacity - 1 characters.
  virtual std::string GetPortListText(int capacity) = 0;

  // The port list.
  // A host that knows the machine's ports by itself (the Linux desktop
  // program: device nodes with their descriptions) fills the list here and
  // returns true; the shell then skips its COM1..COM20 probe.
  virtual bool FillPortList() { return false; }
  virtual void AddPort(const std::string& name) = 0;
  virtual void SelectPort(int index) = 0;

  // The status line.
  virtual void SetStatusLine(const std::string& text) = 0;

  // Placement: the dialog's outer rectangle, the screen size, and showing the
  // dialog at a position (on top of the Z order).
  virtual Rect WindowRect() = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void ShowAt(int x, int y) = 0;

  // Starts the 100 ms transfer timer.
  virtual void StartTransferTimer() = 0;

  // The common file dialogs; nullopt when the user cancels.
  virtual std::optional<std::string> AskSavePath(const std::string& defaultName) = 0;
  virtual std::optional<std::string> AskOpenPath() = 0;

  // A modal message with a single OK button (the truncation notice).
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;

  // Ends the message loop (PostQuitMessage).
  virtual void Quit() = 0;
};

}  // namespace larkbeam::ui
