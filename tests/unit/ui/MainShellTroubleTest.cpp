// The shell outside the Windows program when things go wrong around a
// transfer: a Load during a read, a line that never falls silent, a port lost
// or refused, and a quit while a write plan is still identifying.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BeaconDeviceTestAccess.h"
#include "ShellFixture.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kWriteCommand = {0x1B, 'D', 0xAA, 0x55};

// A byte every 20 ms for a good while: the line never falls silent.
void Chatter(test::FakeSerialDriver& driver) {
  driver.FeedAt(driver.nowMs, std::string(20000, '.'), 20);
}

bool Sent(const test::FakeSerialDriver& driver, const std::vector<std::uint8_t>& command) {
  return std::search(driver.written.begin(), driver.written.end(), command.begin(),
                     command.end()) != driver.written.end();
}

class TroubleTest : public ShellTestBase {
 protected:
  TroubleTest() : ShellTestBase(Options()) {}
  ~TroubleTest() override { fs::remove_all(Folder()); }

  static std::string Folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (fs::temp_directory_path() /
            ("larkbeam_trouble_" + std::to_string(::getpid()) + "_" + info->name()))
        .string();
  }
  static ShellOptions Options() {
    ShellOptions options = ShellOptions::Careful();
    options.backupFolder = Folder();
    options.openFailureHint = [](OpenFailure failure, const std::string& port) {
      return "why " + std::to_string(static_cast<int>(failure)) + " " + port;
    };
    return options;
  }

  // A write plan on the identified beacon, up to its second identification
  // (the backup is kept, nothing of the write has gone out).
  void UntilTheWritesIdentification() {
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
    driver.RespondTo(kRead, ImageOf(BeaconConfig{}), 0, 0, 1);  // the read for the backup
    host.texts[IDC_MORSE_TEXT] = "NEW TEXT";
    Press(Command::WriteConfig);
    for (int i = 0; i < 40 && device.state() != TransferState::IdentifyThenWrite; ++i) Timer();
    ASSERT_EQ(device.state(), TransferState::IdentifyThenWrite);
    ASSERT_EQ(host.hint.rfind("Backup of the beacon's configuration: ", 0), 0u) << host.hint;
    ASSERT_FALSE(Sent(driver, kWriteCommand));
  }

  // Timer messages until the transfer is over (bounded).
  void UntilIdle() {
    for (int i = 0; i < 100 && shell.TransferUnderWay(); ++i) Timer();
    ASSERT_FALSE(shell.TransferUnderWay());
  }
};

// A file loaded during a read would be shown as the beacon's values (or be
// overwritten by them): Load waits, asking nothing, and says why.
TEST_F(TroubleTest, LoadWaitsForARead) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  BeaconConfig beacon;
  beacon.morseText = "ON BEACON";
  driver.RespondTo(kRead, ImageOf(beacon));
  const fs::path file = fs::temp_directory_path() / ("larkbeam_load_" + std::to_string(getpid()));
  {
    BeaconConfig other;
    other.morseText = "IN FILE";
    std::ofstream out(file, std::ios::binary);
    const char header[] = {'L', 'B', '1', '4', 0, 1, 0, 0};
    out.write(header, sizeof header);
    const auto image = ImageOf(other);
    out.write(reinterpret_cast<const char*>(image.data()), 256);
  }

  Press(Command::ReadConfig);
  Timers(3);  // identifying
  host.openAnswers.push_back(file.string());
  Press(Command::Load);
  EXPECT_EQ(host.openRequests, 0);
  EXPECT_EQ(Timer(), MainShell::kReadBusyStatus);
  Timers(4);  // now reading
  ASSERT_EQ(device.state(), TransferState::Reading);
  // A file chosen before the read began comes back with its path: refused too.
  CommandRequest load;
  load.command = Command::Load;
  load.path = file.string();
  shell.OnCommand(load);
  EXPECT_EQ(Timer(), MainShell::kReadBusyStatus);
  ASSERT_NO_FATAL_FAILURE(UntilIdle());
  EXPECT_EQ(host.StatusLine(), "Read Config Successful");
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "ON BEACON");

  // Once the read is over, Load is carried out.
  Press(Command::Load);
  EXPECT_EQ(host.openRequests, 1);
  EXPECT_EQ(Timer(), "File Loaded");
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "IN FILE");
  fs::remove(file);
}

// A chattering line ends the transfer at the first drain that reaches its
// bound, with a sentence, instead of leaving "Reading Version" up for ever.
TEST_F(TroubleTest, ALineThatNeverFallsSilentEndsTheTransfer) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  Chatter(driver);
  // A write plan stops before anything is sent.
  Press(Command::WriteConfig);
  EXPECT_EQ(
      Timer(),
      "The line never falls silent: the device on the port keeps sending; nothing was written");
  EXPECT_FALSE(shell.TransferUnderWay());
  EXPECT_FALSE(Sent(driver, kWriteCommand));
  EXPECT_FALSE(driver.IsOpen());

  for (Command command : {Command::ReadVersion, Command::ReadConfig}) {
    Press(command);
    EXPECT_EQ(
        Timer(),
        "The line never falls silent: the device on the port keeps sending; nothing was read");
    EXPECT_EQ(device.state(), TransferState::Idle);
    EXPECT_FALSE(driver.IsOpen());
  }
}

// The Windows program keeps its transfer going over the chatter.
TEST_F(ShellTest, WindowsProgramKeepsReadingAChatteringLine) {
  StartWithBeaconOnCom3();
  driver.FeedAt(driver.nowMs, std::string(20000, '.'), 20);
  Press(Command::ReadVersion);
  EXPECT_EQ(Timer(), "Reading Version");
  EXPECT_EQ(device.state(), TransferState::IdentifyOnly);
}

// A port that fails under a transfer ends it at once, saying which.
TEST_F(TroubleTest, APortLostEndsTheTransferAtOnce) {
  const std::pair<Command, std::string_view> cases[] = {
      {Command::ReadVersion, "Port lost during Read Version: nothing was read"},
      {Command::ReadConfig, "Port lost during Read Config: nothing was read"},
  };
  StartWithBeaconOnCom3();
  for (const auto& [command, status] : cases) {
    driver.Replug();
    Press(command);
    Timer();
    driver.Unplug();
    EXPECT_EQ(Timer(), status);
    EXPECT_EQ(device.state(), TransferState::Idle);
    EXPECT_FALSE(driver.IsOpen());
  }
}

// A port that will not open says why on the hint line; the next command
// that opens it clears the hint. A transfer under way loses its port to the
// failed open and ends with it.
TEST_F(TroubleTest, APortThatWillNotOpenSaysWhy) {
  StartWithBeaconOnCom3();
  Press(Command::ReadConfig);
  Timers(2);
  driver.badPorts["COM9"] = OpenFailure::Busy;
  host.portListText = "COM9";
  Press(Command::ReadVersion);
  EXPECT_EQ(host.hint, "why 3 COM9");
  EXPECT_EQ(Timer(), "Could not open Com Port COM9");
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_FALSE(driver.IsOpen());
  EXPECT_EQ(Timer(), "Could not open Com Port COM9");

  // Write Config's plan opens the port too.
  BeaconDeviceTestAccess::SetGeneration(device, DeviceGeneration::Gen2);
  host.hint.clear();
  host.writeAnswers.push_back(true);
  Press(Command::WriteConfig);
  EXPECT_EQ(host.hint, "why 3 COM9");

  host.portListText = "COM3";
  Press(Command::ReadVersion);
  EXPECT_EQ(host.hint, "");
}

// Quit while a write plan is still identifying: nothing of the write has
// gone out, and nothing goes out afterwards, though the window's timer (on
// its worker thread) runs on until the program has ended.
TEST_F(TroubleTest, QuitDuringTheWritesIdentificationSendsNothing) {
  ASSERT_NO_FATAL_FAILURE(UntilTheWritesIdentification());
  Press(Command::Quit);
  EXPECT_EQ(host.quitRequests, 1);
  EXPECT_FALSE(shell.QuitHeld());
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_FALSE(driver.IsOpen());
  const int opens = driver.openCalls;
  Timers(40);
  Press(Command::ReadConfig);  // a click still queued behind the quit
  Timers(10);
  EXPECT_FALSE(Sent(driver, kWriteCommand));
  EXPECT_EQ(driver.openCalls, opens);
}

// A command refused while the plan identifies leaves the backup's hint.
TEST_F(TroubleTest, ARefusedCommandKeepsTheBackupHint) {
  ASSERT_NO_FATAL_FAILURE(UntilTheWritesIdentification());
  const std::string hint = host.hint;
  for (Command command : {Command::ReadVersion, Command::ReadConfig, Command::WriteConfig}) {
    Press(command);
    EXPECT_EQ(host.hint, hint);
  }
  EXPECT_EQ(Timer(), MainShell::kWriteBusyStatus);
}

}  // namespace
}  // namespace larkbeam::ui
