// Commands and timer messages of the main shell: what counts as a command,
// quitting, restarts, and the guard that keeps every command away from a
// write to the beacon until its read-back has been verified.
#include <gtest/gtest.h>

#include <algorithm>

#include "BeaconDeviceTestAccess.h"
#include "ShellFixture.h"
#include "ui/ControlIds.h"
#include "ui/FormControls.h"

namespace larkbeam::ui {
namespace {

const Command kGuardedCommands[] = {Command::ReadVersion, Command::ReadConfig, Command::WriteConfig,
                                    Command::Save, Command::Load};

// The Windows dialog's WM_COMMAND: only a whole identifier with a zero
// notification code is a command.
TEST(CommandOfControlTest, OnlyWholeCommandIdentifiersAct) {
  const std::pair<std::uintptr_t, Command> commands[] = {{IDCANCEL, Command::Quit},
                                                         {IDC_READ_VERSION, Command::ReadVersion},
                                                         {IDC_READ_CONFIG, Command::ReadConfig},
                                                         {IDC_WRITE_CONFIG, Command::WriteConfig},
                                                         {IDC_SAVE, Command::Save},
                                                         {IDC_LOAD, Command::Load}};
  for (const auto& [id, command] : commands) {
    EXPECT_EQ(CommandOfControl(id), command) << id;
    for (std::uintptr_t code : {1u, 5u, 0x300u, 0xFFFFu})
      EXPECT_FALSE(CommandOfControl((code << 16) | id)) << id << " code " << code;
  }
  for (std::uintptr_t id : {0, 1, IDC_PORT_LIST, IDC_STATUS, IDC_MORSE_TEXT, IDC_DISABLE_RX})
    EXPECT_FALSE(CommandOfControl(id)) << id;
}

TEST_F(ShellTest, ForeignTimerShowsStatusWithoutTicking) {
  StartWithBeaconOnCom3();
  device.Report(Outcome::FileSaved);
  const auto ticks = device.tickCount();
  shell.OnTimer(MainShell::kTransferTimerId + 1);
  EXPECT_EQ(device.tickCount(), ticks);
  EXPECT_EQ(host.StatusLine(), "File Saved");
  Timer();
  EXPECT_EQ(device.tickCount(), ticks + 1);
}

TEST_F(ShellTest, QuitOutsideAWriteIsImmediate) {
  StartWithBeaconOnCom3();
  Press(Command::Quit);
  EXPECT_EQ(host.quitRequests, 1);
  shell.OnClose();
  EXPECT_EQ(host.quitRequests, 2);
  // A read under way does not hold the program.
  Press(Command::ReadConfig);
  Timers(3);
  shell.OnClose();
  EXPECT_EQ(host.quitRequests, 3);
  EXPECT_FALSE(shell.QuitHeld());
}

TEST_F(ShellTest, TransferCommandRestartsIdentification) {
  StartWithBeaconOnCom3();
  Press(Command::ReadVersion);
  Timers(3);
  Press(Command::ReadConfig);
  EXPECT_EQ(device.state(), TransferState::IdentifyThenRead);
  EXPECT_EQ(device.tickCount(), 0);
  Timers(6);
  EXPECT_EQ(Timer(), "Reading Config");
}

TEST_F(ShellTest, WriteWithoutGenerationRefreshesForm) {
  StartWithBeaconOnCom3();
  host.texts[IDC_MORSE_SPEED] = "fast";
  const auto written = driver.written.size();
  Press(Command::WriteConfig);
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_EQ(host.texts[IDC_MORSE_SPEED], "0");  // read, then shown again
  EXPECT_EQ(Timer(), "Read Version First");
  EXPECT_EQ(driver.written.size(), written);
}

// Runs Read Version, edits the form and presses Write Config; the beacon
// answers the read-back with what it was sent.
class WriteTest : public ShellTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
    host.texts[IDC_MORSE_TEXT] = "NEW TEXT";
    writtenBefore = driver.written.size();
    Press(Command::WriteConfig);
    ASSERT_EQ(device.state(), TransferState::IdentifyThenWrite);
    sent = device.txImage();
    // The beacon echoes the image it was sent.
    for (std::size_t i = 0; i + 1 < sent.size(); ++i)
      ASSERT_FALSE(sent[i] == 0x1B && sent[i + 1] == 'U') << "the read command inside the image";
    driver.RespondTo(kRead, std::vector<std::uint8_t>(sent.begin(), sent.end()));
  }

  std::size_t writtenBefore = 0;
  Image sent{};
};

TEST_F(WriteTest, RoadTickByTick) {
  EXPECT_EQ(host.StatusLine(), "Version Read : \"Larkbeam2 v1.0\r\n\"");  // not yet written
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(Timer(), "Reading Version") << t;
  EXPECT_EQ(Timer(), "Writing Config : ");
  for (int burst = 1; burst <= 8; ++burst)
    EXPECT_EQ(Timer(), "Writing Config : " + std::string(burst, '*')) << burst;
  EXPECT_EQ(Timer(), "Verifying Config");
  EXPECT_EQ(Timer(), "Config Written Successfully!");
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_FALSE(driver.IsOpen());
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "NEW TEXT");
  ASSERT_EQ(driver.written.size() - writtenBefore, 264u);
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), driver.written.begin() + writtenBefore + 6));
}

TEST_F(WriteTest, CommandsDuringTheWriteAreRefused) {
  Timers(7 + 2);  // identified, two bursts sent
  ASSERT_EQ(device.state(), TransferState::Writing);
  const BeaconConfig config = device.config();
  host.texts[IDC_MORSE_TEXT] = "CHANGED";
  host.saveAnswers.push_back("never.lb1");
  host.openAnswers.push_back("never.lb1");
  for (Command command : kGuardedCommands) Press(command);
  EXPECT_EQ(device.state(), TransferState::Writing);
  EXPECT_EQ(device.config(), config);
  EXPECT_EQ(device.txImage(), sent);
  EXPECT_TRUE(host.saveDefaultNames.empty());
  EXPECT_EQ(host.openRequests, 0);

  // The notice holds the status line for a few timer messages, then the
  // write's own progress shows again.
  for (int i = 0; i < MainShell::kNoticeTimerMessages; ++i)
    EXPECT_EQ(Timer(), MainShell::kWriteBusyStatus) << i;
  EXPECT_EQ(Timer(), "Writing Config : ********");
  EXPECT_EQ(Timer(), "Verifying Config");
  EXPECT_EQ(Timer(), "Config Written Successfully!");
  EXPECT_EQ(driver.written.size() - writtenBefore, 264u);
}

TEST_F(WriteTest, SaveWhileIdentifyingForTheWriteIsRefused) {
  Timers(3);
  host.texts[IDC_MORSE_TEXT] = "CHANGED";
  host.saveAnswers.push_back("never.lb1");
  Press(Command::Save);
  EXPECT_TRUE(host.saveDefaultNames.empty());
  EXPECT_EQ(device.txImage(), sent);
  EXPECT_EQ(device.state(), TransferState::IdentifyThenWrite);
  EXPECT_EQ(Timer(), MainShell::kWriteBusyStatus);
  Timers(12);
  EXPECT_EQ(Timer(), "Config Written Successfully!");
  EXPECT_EQ(driver.written.size() - writtenBefore, 264u);
}

TEST_F(WriteTest, TransferCommandsWhileIdentifyingForTheWriteRestart) {
  Timers(3);
  Press(Command::ReadConfig);
  EXPECT_EQ(device.state(), TransferState::IdentifyThenRead);
  EXPECT_EQ(device.tickCount(), 0);
  EXPECT_EQ(Timer(), "Reading Version");
}

TEST_F(WriteTest, NoticeGivesWayToTheOutcome) {
  Timers(7 + 9);
  ASSERT_EQ(device.state(), TransferState::Verifying);
  Press(Command::ReadConfig);
  EXPECT_EQ(Timer(), "Config Written Successfully!");
  // Outside the write the same command is carried out again.
  Press(Command::ReadConfig);
  EXPECT_EQ(device.state(), TransferState::IdentifyThenRead);
}

TEST_F(WriteTest, QuitWaitsForTheReadBack) {
  Timers(7 + 1);
  Press(Command::Quit);
  shell.OnClose();
  EXPECT_TRUE(shell.QuitHeld());
  EXPECT_EQ(Timer(), MainShell::kQuitHeldStatus);
  for (int i = 0; i < 7 + 1 - 1; ++i) {
    Timer();
    EXPECT_EQ(host.quitRequests, 0) << i;
  }
  ASSERT_EQ(device.state(), TransferState::Verifying);
  EXPECT_EQ(Timer(), "Config Written Successfully!");
  EXPECT_EQ(host.quitRequests, 1);
  EXPECT_FALSE(shell.QuitHeld());
  Timer();
  EXPECT_EQ(host.quitRequests, 1);
}

TEST_F(ShellTest, QuitWhileAWriteIsStillIdentifyingIsAtOnce) {
  StartWithBeaconOnCom3();
  BeaconDeviceTestAccess::SetGeneration(device, DeviceGeneration::Gen2);
  Press(Command::WriteConfig);
  ASSERT_EQ(device.state(), TransferState::IdentifyThenWrite);
  Press(Command::Quit);  // nothing of the image has been sent yet
  EXPECT_EQ(host.quitRequests, 1);
  EXPECT_FALSE(shell.QuitHeld());
}

TEST_F(ShellTest, TruncatedWriteShowsMessageAndCutForm) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  host.texts[IDC_MORSE_TEXT] = std::string(200, 'E');
  const auto opens = driver.openCalls;
  int ticksInsideBox = 0;
  host.onMessage = [&] {
    // The box's own message loop: timer messages go on, commands do not nest,
    // and the form still shows what was typed.
    EXPECT_EQ(host.texts[IDC_MORSE_TEXT].size(), 200u);
    Press(Command::ReadConfig);
    Press(Command::Load);
    const auto before = device.tickCount();
    Timer();
    ticksInsideBox += device.tickCount() - before;
  };
  Press(Command::WriteConfig);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].first, "Text/Tones Truncated");
  EXPECT_EQ(host.messages[0].second,
            "The Morse Text or Tones are too long and have been tuncated.  ");
  EXPECT_EQ(ticksInsideBox, 1);
  EXPECT_EQ(driver.openCalls, opens);
  EXPECT_EQ(host.openRequests, 0);
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_LT(host.texts[IDC_MORSE_TEXT].size(), 200u);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], device.config().morseText);
  EXPECT_EQ(Timer(), "Read Config Successful");
}

// The Windows program writes what it can without asking; elsewhere the user
// is shown what the beacon will hold and decides, and a 0 inside the tone
// list is refused.
TEST_F(ShellTest, WindowsProgramWritesWithoutAsking) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  host.texts[IDC_MORSE_TONE] = "300";
  host.texts[IDC_TONES] = "1, 0, 2";
  Press(Command::WriteConfig);
  EXPECT_TRUE(host.confirmations.empty());
  EXPECT_EQ(device.state(), TransferState::IdentifyThenWrite);
}

TEST_F(DesktopShellTest, AsksBeforeWritingWhatTheBeaconHoldsOtherwise) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  host.texts[IDC_MORSE_TONE] = "300";
  const auto written = driver.written.size();

  host.writeAnswers = {false};
  Press(Command::WriteConfig);
  ASSERT_EQ(host.confirmations.size(), 1u);
  EXPECT_EQ(host.confirmations[0],
            std::vector<std::string>{"Tone: 300 typed; the beacon will hold 255"});
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_EQ(Timer(), MainShell::kWriteCancelledStatus);
  EXPECT_EQ(driver.written.size(), written);

  host.writeAnswers = {true};
  Press(Command::WriteConfig);
  EXPECT_EQ(host.confirmations.size(), 2u);
  EXPECT_EQ(device.state(), TransferState::IdentifyThenRead);  // for the backup first
  EXPECT_EQ(Timer(), "Reading Version");
}

TEST_F(DesktopShellTest, AZeroInsideTheToneListIsRefused) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  host.texts[IDC_TONES] = "1, 0, 2";
  Press(Command::WriteConfig);
  EXPECT_TRUE(host.confirmations.empty());
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_EQ(Timer().rfind("Tones: entry 2 is 0", 0), 0u);
  EXPECT_EQ(host.texts[IDC_TONES], "1, 0, 2");  // left as typed, to be mended
}

// Elsewhere the notice is spelt right and the status says what happened.
TEST_F(DesktopShellTest, TruncatedWriteSaysNothingWasWritten) {
  ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  host.texts[IDC_MORSE_TEXT] = std::string(200, 'E');
  const auto written = driver.written.size();
  Press(Command::WriteConfig);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].second,
            "The Morse Text or Tones are too long and have been truncated.");
  EXPECT_LT(host.texts[IDC_MORSE_TEXT].size(), 200u);
  EXPECT_EQ(Timer(), "Nothing was written: the Morse text or tones were cut to fit");
  EXPECT_EQ(Timer(), "Nothing was written: the Morse text or tones were cut to fit");
  EXPECT_EQ(driver.written.size(), written);
  // The next command's own outcome replaces it.
  Press(Command::ReadVersion);
  EXPECT_EQ(Timer(), "Reading Version");
}

// The Windows program's Write Config to a beacon of another layout than the
// one it identified (swapped in since) sends nothing and says so.
TEST_F(ShellTest, WriteToABeaconOfAnotherLayoutSendsNothing) {
  for (int n = 1; n <= MainShell::kProbedPorts; ++n)
    if (n != 3) driver.badPorts["COM" + std::to_string(n)] = OpenFailure::NotFound;
  driver.RespondTo(kIdentify, "Larkbeam2 v1.0\r\n", 0, 0, 1);
  driver.RespondTo(kIdentify, "Larkbeam v1.3\r\n");
  shell.OnInitDialog();
  Press(Command::ReadVersion);
  Timers(7);
  ASSERT_EQ(device.generation(), DeviceGeneration::Gen2);
  Press(Command::WriteConfig);
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(Timer(), "Reading Version") << t;
  EXPECT_EQ(Timer(), "Beacon changed - Config not written");
  for (int t = 0; t < 20; ++t) EXPECT_EQ(Timer(), "Beacon changed - Config not written");
  EXPECT_EQ(driver.written, (std::vector<std::uint8_t>{0x1B, 'V', 0x1B, 'V'}));
  // The form is enabled for the beacon that answered.
  EXPECT_EQ(device.generation(), DeviceGeneration::Gen1);
  EXPECT_TRUE(host.IsEnabled(IDC_TX_FREQUENCY));
  EXPECT_FALSE(host.IsEnabled(IDC_UNLOCK_CODE));
}

}  // namespace
}  // namespace larkbeam::ui
