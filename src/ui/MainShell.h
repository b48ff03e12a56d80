// The logic of the main window: initialisation (placement, port list, timer,
// first fill), the six commands, the transfer timer and closing. A front end
// turns its events into these calls: a command with a snapshot of the form,
// and, where the shell asks for it, the same command again with the user's
// answer. Everything the shell does to the screen goes through DialogHost.
//
// A write to the beacon is never interrupted or altered: from the Write Config
// command until the read-back has been verified, Read Version, Read Config,
// Write Config, Save and Load are refused with a notice in the status line,
// and a quit request (Quit, Esc, close box) is held until the write is over.
// How careful the shell is beyond that is its policy (ui/ShellPolicy.h): in
// the Linux window and the page, commands that change the form (Load, and
// the page's Import JSON and Restore) also wait for a read, and a transfer
// whose port fails or whose line never falls silent ends at once with a
// sentence; the Windows program behaves as it always has.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "device/BeaconDevice.h"
#include "device/TickDriver.h"
#include "device/WritePlan.h"
#include "ui/DialogHost.h"
#include "ui/FormTransfer.h"
#include "ui/ShellCommand.h"
#include "ui/ShellPolicy.h"

namespace larkbeam::ui {

struct Point {
  int x = 0, y = 0;
};

// Where a window of outer rectangle `window` goes to be centred on a screen of
// the given size: each size is halved on its own, truncating toward zero, so
// a 601-wide window on a 1366-wide screen lands at 683 - 300 = 383.
Point CentredOrigin(const Rect& window, int screenWidth, int screenHeight);

// What differs between the front ends: the manner the shell works in, and
// what each front end brings of its own.
struct ShellOptions {
  ShellPolicy policy = WindowsDialogManner();
  // How much of each field's text the form is read with: the Windows
  // dialog's buffers, or (the Linux window and the page) the Morse text and
  // the tone list whole, so that a form holds every value the layout carries.
  FormCapacities formCapacities = FormCapacities::Dialog();
  // Where backups go; empty: the command-line tool's folder (BackupFolder()).
  std::string backupFolder;
  // A front end's own backup store, used instead of the folder (the browser).
  decltype(WriteRequest::keepBackup) keepBackup;
  // Why the port would not open, in the front end's own words, for the hint
  // line; none: no hint.
  std::function<std::string(OpenFailure failure, const std::string& portName)> openFailureHint;

  // The Windows dialog program.
  static ShellOptions WindowsDialog() { return {}; }
  // The Linux window and the page.
  static ShellOptions Careful() {
    ShellOptions options;
    options.policy = CarefulManner();
    options.formCapacities = FormCapacities::Window();
    return options;
  }
};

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
  // A command that changes the form, refused during a read (where the policy
  // has Load wait for any transfer).
  static constexpr std::string_view kReadBusyStatus = "Read in progress - please wait";
  static constexpr int kNoticeTimerMessages = 5;
  static constexpr std::string_view kWriteCancelledStatus = "Write cancelled: nothing was written";
  // The shell's statuses of a transfer in trouble and of a write's end (in
  // the careful manner) are the words of words/WindowStatus.h.
  // A file made for the other generation's layout (where Load judges it):
  // + MadeForText.
  static constexpr std::string_view kNotLoadedStatus = "Not loaded: the file ";

  MainShell(DialogHost& host, BeaconDevice& device, ShellOptions options);
  MainShell(const MainShell&) = delete;
  MainShell& operator=(const MainShell&) = delete;

  // Initialisation: centre and show, list the ports, start the timer, fill the
  // form.
  void OnInitDialog();
  // One command. A command that arrives while another one is still running
  // (from inside the Windows truncation box's loop) is ignored; Quit is
  // always taken.
  CommandReply OnCommand(const CommandRequest& request);
  // A timer message: advances the transfer on the transfer timer, then shows
  // the status.
  void OnTimer(std::uintptr_t timerId);
  // The close box: as Quit.
  void OnClose();
  // Puts a kept image of `generation` (a backup) into the form; a write then
  // starts from its bytes, so with nothing edited it goes out byte for byte.
  void Restore(const Image& image, DeviceGeneration generation);

  // A quit request waits for the write under way to finish.
  bool QuitHeld() const { return quitHeld_; }
  // From the write command (the beacon then takes what follows as its image)
  // until the read-back has been verified.
  bool WriteUnderWay() const;
  // From a write's start (its identification) to its end, verified or not.
  bool PlanUnderWay() const { return plan_.has_value(); }
  // Any transfer: a write plan from its start to its end, or a transfer of
  // the device (identification, read, write).
  bool TransferUnderWay() const;
  // Whether `command` would be refused now, because of a write (or, where
  // the policy says so, a Load because of any transfer).
  bool Refused(Command command) const;
  // The notice for a command refused now: a write's, or a read's.
  void ShowBusyNotice();
  // The capacities the form is read with (the front end's own reads of the
  // form, such as the page's JSON export, use them too).
  const FormCapacities& formCapacities() const { return options_.formCapacities; }
  // A sentence of the front end's own (an import refused), shown as the
  // shell's own status until the next command or transfer.
  void Tell(std::string_view text) { Say(text); }

 private:
  void RequestQuit();
  void ShowNotice(std::string_view text);
  // A status of the shell's own, shown until the next command or transfer.
  void Say(std::string_view text);
  void StartIdentify(const CommandRequest& request, TransferState goal);
  CommandReply WriteConfig(const CommandRequest& request);
  // A cut Morse text or tone list: the notice, and the form as cut.
  bool RefusedAsCut();
  void ShowTruncationNotice();
  CommandReply Save(const CommandRequest& request);
  CommandReply Load(const CommandRequest& request);
  // Reads the form into the record, showing the Auto Start rule's check.
  void ReadFormIntoRecord(const CommandRequest& request);
  // The write plan of a write checked first.
  void StartPlan(const BeaconConfig& config);
  // The image the form was last read, loaded, restored or written from
  // (where the policy keeps it).
  void KeepBase(const Image& image, DeviceGeneration generation);
  // That image decoded, when a write to the identified beacon starts from it.
  std::optional<BeaconConfig> BaseRecord() const;
  void PlanTick();
  // The shell's part of the tick driver's step: a kept backup is hinted.
  TickHooks PlanHooks();
  // Takes the result by value: the plan it came from ends here.
  void EndPlan(WriteResult result);
  // After a transfer's tick (where the policy ends troubled transfers): a
  // port that failed, or a line that never fell silent, ends the transfer with a
  // sentence instead of letting it tick on to a misleading outcome.
  void EndTroubledTransfer(TransferState before);
  void ShowOpenFailureHint();
  void Refresh();
  void ShowEnabling();
  const ShellPolicy& policy() const { return options_.policy; }

  DialogHost& host_;
  BeaconDevice& device_;
  ShellOptions options_;
  std::string notice_;
  int noticeTimerMessages_ = 0;
  std::string said_;
  std::optional<WritePlan> plan_;
  std::optional<Image> baseImage_;
  DeviceGeneration baseGeneration_ = DeviceGeneration::None;
  bool quitHeld_ = false;
  // The quit has been passed on (where quitting ends everything): nothing
  // more may start while the front end winds down.
  bool quit_ = false;
  int commandDepth_ = 0;
};

}  // namespace larkbeam::ui
