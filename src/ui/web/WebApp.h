// The page's application: the shell, the device, the port and the virtual
// beacon, and what the page adds around the shell: a backup of the beacon's
// configuration kept before every write, and the JSON form of the record.
// The page's script calls it through the C functions of WebMain.cpp, one call
// at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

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

  // The form as the record's JSON.
  std::string ExportJson();
  // Applies `text` over the form; an empty string, or the message that names
  // the offending key (nothing changed then).
  std::string ImportJson(const std::string& text);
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
