// The logic of the main dialog: initialisation (placement, port list, timer,
// first fill), the six commands, the transfer timer and closing. The toolkit
// adapter turns its messages into these calls and returns their results as
// the dialog procedure's results; everything the shell does to the screen goes
// through DialogHost.
//
// A write to the beacon is never interrupted or altered: from the Write Config
// command until the read-back has been verified, Read Version, Read Config,
// Write Config, Save and Load are refused with a notice in the status line,
// and a quit request (Quit, Esc, close box) is held until the write is over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/BeaconDevice.h"
#include "ui/DialogHost.h"

namespace larkbeam::ui {

struct Point {
  int x = 0, y = 0;
};

// Where a window of outer rectangle `window` goes to be centred on a screen of
// the given size: each size is halved on its own, truncating toward zero, so
// a 601-wide window on a 1366-wide screen lands at 683 - 300 = 383.
Point CentredOrigin(const Rect& window, int screenWidth, int screenHeight);

class MainShell {
 public:
  // The identifier of the 100 ms transfer timer.
  static constexpr std::uintptr_t kTransferTimerId = 1;
  // Ports probed at start: COM1 to COM20.
  static constexpr int kProbedPorts = 20;
  static constexpr std::string_view kNoPortsEntry = "No COM Ports Found";
  // Shown instead of the transfer's status for a few timer messages after a
  // command was refused, or a quit held back, during a write.
  static constexpr std::string_view kWriteBusyStatus = "Write in progress - please wait";
  static constexpr std::string_view kQuitHeldStatus = "Write in progress - closing when done";
  static constexpr int kNoticeTimerMessages = 5;

  // Installs the truncation notice (a message box through the host) for the
  // life of the shell.
  MainShell(DialogHost& host, BeaconDevice& device);
  ~MainShell();
  MainShell(const MainShell&) = delete;
  MainShell& operator=(const MainShell&) = delete;

  // WM_INITDIALOG: centre and show, probe the ports, start the timer, fill the
  // form. Returns TRUE's value.
  bool OnInitDialog();
  // WM_COMMAND with the whole wParam: true for the six commands (also when
  // refused or cancelled), false for anything else, notifications included.
  // A command that arrives while another one is still running (from inside
  // the truncation message box's loop) is ignored; Quit is always taken.
  bool OnCommand(std::uintptr_t wParam);
  // WM_TIMER: advances the transfer on the transfer timer, then shows the
  // status. Returns false.
  bool OnTimer(std::uintptr_t timerId);
  // WM_CLOSE: as Quit. Returns false.
  bool OnClose();

  // A quit request waits for the write under way to finish.
  bool QuitHeld() const { return quitHeld_; }
  // From the write command (the beacon then takes what follows as its image)
  // until the read-back has been verified.
  bool WriteUnderWay() const;

 private:
  // Whether a command must wait because a write is under way.
  bool Refused(std::uintptr_t command) const;
  void RequestQuit();
  void ShowNotice(std::string_view text);
  void StartIdentify(TransferState goal);
  void WriteConfig();
  void Save();
  void Load();
  void Refresh();

  DialogHost& host_;
  BeaconDevice& device_;
  std::string notice_;
  int noticeTimerMessages_ = 0;
  bool quitHeld_ = false;
  int commandDepth_ = 0;
};

}  // namespace larkbeam::ui
