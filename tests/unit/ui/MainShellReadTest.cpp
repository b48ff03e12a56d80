// The roads of Read Version and Read Config, timer message by timer message,
// from the button press to the status line.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "ui/ControlIds.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {
namespace {

TEST_F(ShellTest, ReadVersionRoad) {
  StartWithBeaconOnCom3();
  Timer();
  host.portListText = "COM31";  // typed into the list's edit field
  driver.badPorts.erase("COM31");
  Press(Command::ReadVersion);
  EXPECT_EQ(driver.openedNames.back(), "COM31");
  EXPECT_EQ(host.StatusLine(), "");  // commands never write the status line
  host.texts[IDC_MORSE_TEXT] = "UNREAD EDIT";
  for (int t = 1; t <= 6; ++t) {
    EXPECT_EQ(Timer(), "Reading Version") << t;
    EXPECT_FALSE(host.IsEnabled(IDC_UNLOCK_CODE)) << t;
  }
  EXPECT_EQ(Timer(), "Version Read : \"Larkbeam2 v1.0\r\n\"");
  EXPECT_EQ(device.generation(), DeviceGeneration::Gen2);
  EXPECT_TRUE(host.IsEnabled(IDC_UNLOCK_CODE));
  EXPECT_TRUE(host.IsEnabled(IDC_RX_FREQUENCY));
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], " LARKBEAM ");  // the form was refilled
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_FALSE(driver.IsOpen());
}

TEST_F(ShellTest, ReadConfigRoad) {
  driver.RespondTo(kIdentify, "NOISE", 0, 0, 1);  // the first answer is not recognised
  StartWithBeaconOnCom3();
  BeaconConfig beacon;
  beacon.morseText = "DE TEST";
  beacon.loopTime = 45;
  beacon.unlockCode = 815;
  beacon.disableRx = 1;
  beacon.autoStart = 1;
  const std::vector<std::uint8_t> image = ImageOf(beacon);
  driver.RespondTo(kRead, image);
  // A Read Version that needed a retry, then Read Config in its middle.
  Press(Command::ReadVersion);
  Timers(7);
  ASSERT_EQ(device.retryCount(), 1);

  Press(Command::ReadConfig);
  EXPECT_EQ(device.retryCount(), 0);
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(Timer(), "Reading Version") << t;
  EXPECT_EQ(Timer(), "Reading Config");
  EXPECT_TRUE(host.IsEnabled(IDC_DISABLE_RX));  // refreshed at identification
  for (int t = 8; t <= 13; ++t) EXPECT_EQ(Timer(), "Reading Config") << t;
  EXPECT_EQ(Timer(), "Read Config Successful");
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_FALSE(driver.IsOpen());

  // The form shows what the image decodes to.
  BeaconConfig expected;
  Image received{};
  std::copy(image.begin(), image.end(), received.begin());
  DecodeGen2Image(received, 256, expected);
  FormSnapshot shown = host.Form();
  FillForm(shown, expected);
  EXPECT_EQ(host.Form(), shown);
  EXPECT_EQ(host.texts[IDC_UNLOCK_CODE], "0815");
  EXPECT_EQ(host.texts[IDC_LOOP_TIME], "45");
}

TEST_F(ShellTest, PortThatCannotBeOpenedChangesOnlyTheStatus) {
  StartWithBeaconOnCom3();
  driver.badPorts["COM3"] = OpenFailure::Busy;  // taken by another program since
  host.texts[IDC_MORSE_TEXT] = "UNREAD EDIT";
  Press(Command::ReadConfig);
  EXPECT_EQ(Timer(), "Could not open Com Port COM3");
  EXPECT_EQ(device.state(), TransferState::Idle);
  EXPECT_EQ(device.generation(), DeviceGeneration::None);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "UNREAD EDIT");
}

}  // namespace
}  // namespace larkbeam::ui
