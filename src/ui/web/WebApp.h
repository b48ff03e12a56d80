// The page's application: the shell, the device, the port and the virtual
// beacon, and what the page adds around the shell: a backup of the beacon's
// configuration kept before every write, a port lost mid-transfer reported as
// lost, and the JSON form of the record. The page's script calls it through
// the C functions of WebMain.cpp, one call at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/BeaconConfig.h"
#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"
#include "ui/MainShell.h"
#include "ui/web/VirtualBeacon.h"
#include "ui/web/WebDialogHost.h"

namespace larkbeam::web {

class WebApp {
 public:
  WebApp();

  void Start();
  void Command(int id);
  void Tick();
  // From the write command until its read-back has been verified, the backup
  // read before it included: the page then asks the browser to stay.
  bool WriteUnderWay() const;

  VirtualBeaconDriver& virtualBeacon() { return *driver_; }
  WebDialogHost& host() { return host_; }

  // The form as the record's JSON.
  std::string ExportJson();
  // Applies `text` over the form; an empty string, or the message that names
  // the offending key (nothing changed then).
  std::string ImportJson(const std::string& text);
  // Puts a kept image of `generation` into the form.
  void Restore(const Image& image, int generation);

 private:
  enum class Phase { None, BackupRead };

  void StartBackupRead();
  void FinishBackupRead();
  void CheckPortLost();
  void ShowNotice(const std::string& text);

  WebDialogHost host_;
  std::unique_ptr<VirtualBeaconDriver> driver_;
  SerialPort port_;
  BeaconDevice device_;
  std::unique_ptr<ui::MainShell> shell_;

  Phase phase_ = Phase::None;
  BeaconConfig pending_;  // the form's values while the backup is read
  std::string notice_;
  int noticeTicks_ = 0;
  bool transferring_ = false;
};

}  // namespace larkbeam::web
