// A main shell over the fake dialog host and a beacon device on the scripted
// serial driver, with helpers for driving it by timer messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeDialogHost.h"
#include "FakeSerialDriver.h"
#include "config/Gen2Image.h"
#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"
#include "ui/MainShell.h"

namespace larkbeam::ui {

inline const std::vector<std::uint8_t> kIdentify = {0x1B, 'V'};
inline const std::vector<std::uint8_t> kRead = {0x1B, 'U'};

class ShellTest : public ::testing::Test {
 protected:
  test::FakeSerialDriver driver;
  SerialPort port{driver};
  BeaconDevice device{port};
  FakeDialogHost host;
  MainShell shell{host, device};

  // A beacon of the second generation on COM3, the only port.
  void StartWithBeaconOnCom3() {
    for (int n = 1; n <= MainShell::kProbedPorts; ++n)
      if (n != 3) driver.badPorts["COM" + std::to_string(n)] = OpenFailure::NotFound;
    driver.RespondTo(kIdentify, "Larkbeam2 v1.0\r\n");
    shell.OnInitDialog();
  }

  // One message of the transfer timer; returns the status line it wrote.
  std::string Timer() {
    EXPECT_FALSE(shell.OnTimer(MainShell::kTransferTimerId));
    return host.StatusLine();
  }
  void Timers(int n) {
    for (int i = 0; i < n; ++i) Timer();
  }

  // The image a beacon holding `config` sends.
  static std::vector<std::uint8_t> ImageOf(BeaconConfig config) {
    Image image{};
    EncodeGen2Image(config, false, image);
    return std::vector<std::uint8_t>(image.begin(), image.end());
  }
};

}  // namespace larkbeam::ui
