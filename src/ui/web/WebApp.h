// The page's application: the shell, the device, the port and the virtual
// beacon, and what the page adds around the shell: a backup of the beacon's
// configuration kept before every write, and the JSON form of the record.
// The page's script calls it through the C functions of WebMain.cpp, one call
// at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"
#include "ui/FormSnapshot.h"
#include "ui/MainShell.h"
#include "ui/ShellCommand.h"
#include "ui/web/VirtualBeacon.h"
#include "ui/web/WebDialogHost.h"

namespace larkbeam::web {

class WebApp {
 public:
  // A configuration's JSON is a few hundred bytes: a file past this is no
  // such thing, and is refused without being read.
  static constexpr std::size_t kMaxJsonBytes = std::size_t{1} << 20;
  static constexpr std::string_view kJsonTooLargeStatus =
      "Import JSON refused: the file is larger than 1 MiB, far more than a configuration; "
      "nothing was changed";

  WebApp();

  void Start();
  // A command from the page; Load comes with the file the page's picker put
  // in the in-memory file system.
  void Command(ui::Command command, std::optional<std::string> path = std::nullopt);
  void Tick();
  // From the write command until its read-back has been verified: the page
  // then asks the browser to stay.
  bool WriteUnderWay() const;

  VirtualBeaconDriver& virtualBeacon() { return *driver_; }

  // Import JSON and Restore change the form: while a transfer runs they are
  // refused, with the shell's notice. True when refused.
  bool FormChangeRefused();

  // The form as the record's JSON.
  std::string ExportJson();
  // The form as an event's base: the record's JSON, or nothing with
  // `refusal` set when its typed text would be written as other values
  // (Write Config's checks and words).
  std::optional<std::string> EventBaseJson(std::string& refusal);
  // Applies `text`, from a file of `fileBytes` bytes, over the form; an empty
  // string, or the message that names the offending key (nothing changed
  // then). Nothing when refused (too large, or a transfer under way: the
  // status line says so); `text` may then be null (the page did not read a
  // file that large).
  std::optional<std::string> ImportJson(const char* text, double fileBytes);
  // Puts a kept image of `generation` into the form.
  void Restore(const Image& image, int generation);

 private:
  // Runs a request through the shell and answers its questions.
  void Run(ui::CommandRequest request);

  WebDialogHost host_;
  std::unique_ptr<VirtualBeaconDriver> driver_;
  SerialPort port_;
  BeaconDevice device_;
  std::unique_ptr<ui::MainShell> shell_;
};

}  // namespace larkbeam::web
