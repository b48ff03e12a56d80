// What the shell needs of a front end's window. The Win32 dialog procedure
// implements it over a real dialog, the Linux program over its Qt window on
// the window's thread, the unit tests over plain values. No toolkit types
// cross this interface, and nothing here asks the user a question: the front
// end asks before it hands the shell a command (see ShellCommand.h).
#pragma once

#include <string>

#include "ui/FormSnapshot.h"

namespace larkbeam::ui {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // Shows the named parts of `form` (the port name is never shown from here).
  virtual void ShowForm(const FormSnapshot& form, FormParts parts) = 0;

  // The port list.
  // A host that knows the machine's ports by itself (the Linux desktop
  // program: device nodes with their descriptions) fills the list here and
  // returns true; the shell then skips its COM1..COM20 probe.
  virtual bool FillPortList() { return false; }
  virtual void AddPort(const std::string& name) = 0;
  virtual void SelectPort(int index) = 0;

  // The status line, and a line under it for what the status cannot hold
  // (where a backup was kept, why a port would not open); empty hides it.
  virtual void SetStatusLine(const std::string& text) = 0;
  virtual void SetHint(const std::string&) {}

  // Placement: the window's outer rectangle, the screen size, and showing the
  // window at a position (on top of the Z order).
  virtual Rect WindowRect() = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual void ShowAt(int x, int y) = 0;

  // Starts the 100 ms transfer timer.
  virtual void StartTransferTimer() = 0;

  // A message with a single OK button. The Win32 host returns once it was
  // closed (its own message loop runs the timer meanwhile); others show it
  // and return at once.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;

  // Ends the program's message loop.
  virtual void Quit() = 0;
};

}  // namespace larkbeam::ui
