// A main shell over the fake dialog host and a beacon device on the scripted
// serial driver, with helpers for giving it commands as a front end does and
// for driving it by timer messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeDialogHost.h"
#include "FakeSerialDriver.h"
#include "config/Gen2Image.h"
#include "device/BeaconDevice.h"
#include "serial/SerialPort.h"
#include "ui/ControlIds.h"
#include "ui/MainShell.h"

namespace larkbeam::ui {

inline const std::vector<std::uint8_t> kIdentify = {0x1B, 'V'};
inline const std::vector<std::uint8_t> kRead = {0x1B, 'U'};
inline const std::vector<std::uint8_t> kWrite = {0x1B, 'D', 0xAA, 'U'};

class ShellTestBase : public ::testing::Test {
 protected:
  explicit ShellTestBase(ShellOptions options) : shell(host, device, options) {}

  test::FakeSerialDriver driver;
  SerialPort port{driver};
  BeaconDevice device{port};
  FakeDialogHost host;
  MainShell shell;

  // A command as a front end gives it: with the form as the host shows it,
  // and again with the answer to whatever the shell asks.
  void Press(Command command) {
    CommandRequest request;
    request.command = command;
    request.form = host.Form();
    // Each answer goes back with the command; a command may ask more than
    // once (Load: the file, then which generation it was made for).
    for (int asked = 0; asked < 3; ++asked) {
      const CommandReply reply = shell.OnCommand(request);
      switch (reply.next) {
        case CommandReply::Next::Done:
          return;
        case CommandReply::Next::AskSavePath:
          request.path = host.AskSavePath(reply.defaultName);
          if (!request.path) return;
          request.form = host.Form();
          break;
        case CommandReply::Next::AskOpenPath:
          request.path = host.AskOpenPath();
          if (!request.path) return;
          break;
        case CommandReply::Next::ConfirmWrite:
          request.confirmed = host.AskWriteConfirmation(reply.changes);
          break;
        case CommandReply::Next::AskGeneration:
          request.generation = host.AskGeneration(reply.changes);
          if (!request.generation) return;
          break;
      }
    }
    ADD_FAILURE() << "the shell asked again after its questions were answered";
  }

  // A beacon of the second generation on COM3, the only port.
  void StartWithBeaconOnCom3() {
    for (int n = 1; n <= MainShell::kProbedPorts; ++n)
      if (n != 3) driver.badPorts["COM" + std::to_string(n)] = OpenFailure::NotFound;
    driver.RespondTo(kIdentify, "Larkbeam2 v1.0\r\n");
    shell.OnInitDialog();
  }

  // That beacon, identified by Read Version.
  void IdentifyBeaconOnCom3() {
    StartWithBeaconOnCom3();
    Press(Command::ReadVersion);
    Timers(7);
    ASSERT_EQ(device.generation(), DeviceGeneration::Gen2);
  }

  // One message of the transfer timer; returns the status line it wrote.
  std::string Timer() {
    shell.OnTimer(MainShell::kTransferTimerId);
    return host.StatusLine();
  }
  void Timers(int n) {
    for (int i = 0; i < n; ++i) Timer();
  }

  // A beacon that keeps the image it is written in `stored` and answers
  // reads with it.
  void BeaconKeepsWhatIsWritten(Image& stored) {
    driver.onWrite = [this, &stored](test::FakeSerialDriver& f, std::uint8_t byte) {
      if (capturing_ > 0) {
        stored[stored.size() - capturing_--] = byte;
        return;
      }
      const auto ends = [&](const std::vector<std::uint8_t>& command) {
        return f.written.size() >= command.size() &&
               std::equal(command.begin(), command.end(), f.written.end() - command.size());
      };
      if (ends(kWrite)) capturing_ = stored.size();
      if (ends(kRead))
        f.FeedAt(f.nowMs + 5, std::vector<std::uint8_t>(stored.begin(), stored.end()), 4);
    };
  }
  std::size_t capturing_ = 0;

  // The image a beacon holding `config` sends.
  static std::vector<std::uint8_t> ImageOf(BeaconConfig config) {
    Image image{};
    EncodeGen2Image(config, false, image);
    return std::vector<std::uint8_t>(image.begin(), image.end());
  }
};

// The shell as the Windows program runs it.
class ShellTest : public ShellTestBase {
 protected:
  ShellTest() : ShellTestBase(ShellOptions::WindowsDialog()) {}
};

// The shell as the Linux desktop program runs it, keeping its backups in a
// folder of its own.
class DesktopShellTest : public ShellTestBase {
 protected:
  DesktopShellTest() : ShellTestBase(Options(BackupDir())) {}
  ~DesktopShellTest() override { std::filesystem::remove_all(BackupDir()); }

  static std::string BackupDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::temp_directory_path() /
            ("larkbeam_backups_" + std::to_string(::getpid()) + "_" + info->name()))
        .string();
  }
  static ShellOptions Options(std::string folder) {
    ShellOptions options = ShellOptions::Careful();
    options.backupFolder = std::move(folder);
    return options;
  }
};

}  // namespace larkbeam::ui
