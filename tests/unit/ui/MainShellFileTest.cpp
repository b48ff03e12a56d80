// Save and Load through the file dialogs, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "ui/ControlIds.h"

namespace larkbeam::ui {
namespace {

namespace fs = std::filesystem;

class FileTest : public ShellTest {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("larkbeam_ui_" + std::to_string(::getpid()) + "_" + info->name());
    fs::create_directories(dir);
    path = (dir / "beacon.lb1").string();
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  std::string path;
};

TEST_F(FileTest, SaveReadsTheFormButLeavesIt) {
  host.texts[IDC_MORSE_TEXT] = "SAVED";
  host.texts[IDC_MORSE_SPEED] = "1";  // the encoder raises it to 3
  host.saveAnswers.push_back(path);
  Press(Command::Save);
  EXPECT_EQ(host.saveDefaultNames, std::vector<std::string>{"config1.lb1"});
  EXPECT_EQ(Timer(), "File Saved");
  EXPECT_EQ(fs::file_size(path), 264u);
  EXPECT_EQ(device.config().morseText, "SAVED");
  EXPECT_EQ(device.config().speed, 3);
  EXPECT_EQ(host.texts[IDC_MORSE_SPEED], "1");  // shown corrected at the next fill

  // Load brings the file back into the form, over later edits.
  host.texts[IDC_MORSE_TEXT] = "OTHER";
  host.openAnswers.push_back(path);
  Press(Command::Load);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "SAVED");
  EXPECT_EQ(host.texts[IDC_MORSE_SPEED], "3");
  EXPECT_EQ(Timer(), "File Loaded");
}

TEST_F(FileTest, CancelledDialogsChangeNothing) {
  const BeaconConfig before = device.config();
  const std::string status = Timer();
  host.texts[IDC_MORSE_TEXT] = "EDIT";
  Press(Command::Save);  // no answer scripted: cancelled
  Press(Command::Load);
  EXPECT_EQ(host.saveDefaultNames.size(), 1u);
  EXPECT_EQ(host.openRequests, 1);
  EXPECT_EQ(device.config(), before);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "EDIT");
  EXPECT_EQ(Timer(), status);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FileTest, FailedLoadStillRefreshesTheForm) {
  host.texts[IDC_MORSE_TEXT] = "EDIT";
  host.openAnswers.push_back((dir / "missing.lb1").string());
  Press(Command::Load);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], " LARKBEAM ");
  EXPECT_EQ(Timer(), "Failed to open file");
}

// A file loaded while the beacon's image is coming in: the received image
// stays within its bounds and the read is rejected by its length.
TEST_F(FileTest, LoadDuringAReadKeepsTheReceiveBound) {
  BeaconConfig inFile;
  inFile.morseText = "FROM FILE";
  const std::vector<std::uint8_t> fileImage = ImageOf(inFile);
  {
    std::ofstream out(path, std::ios::binary);
    const char header[] = {'L', 'B', '1', '4', 0, 1, 0, 0};
    out.write(header, sizeof header);
    out.write(reinterpret_cast<const char*>(fileImage.data()), 256);
  }
  BeaconConfig onBeacon;
  onBeacon.morseText = "FROM BEACON";
  driver.RespondTo(kRead, ImageOf(onBeacon), 150);  // arrives at the next drain

  Press(Command::ReadConfig);
  Timers(7);
  ASSERT_EQ(device.state(), TransferState::Reading);
  host.openAnswers.push_back(path);
  Press(Command::Load);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "FROM FILE");
  Timers(6);
  EXPECT_EQ(Timer(), "Corrupted EEPROM");
  EXPECT_EQ(device.rxLength(), 512);
  EXPECT_EQ(device.config().morseText, "FROM FILE");
}

}  // namespace
}  // namespace larkbeam::ui
