// Write Config in the Linux desktop program runs the write plan: the beacon's
// configuration is read and kept as a backup first, whose path the hint line
// shows; no backup, no write; a failed verification is read back once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ShellFixture.h"
#include "files/ConfigFile.h"

namespace larkbeam::ui {
namespace {

namespace fs = std::filesystem;

class PlanTest : public DesktopShellTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(IdentifyBeaconOnCom3());
    old.morseText = "OLD TEXT";
    driver.RespondTo(kRead, ImageOf(old), 0, 0, 1);  // the read for the backup
    host.texts[IDC_MORSE_TEXT] = "NEW TEXT";
  }

  // Timer messages until the write plan has ended (bounded).
  void UntilDone() {
    for (int i = 0; i < 200 && (shell.WriteUnderWay() || device.state() != TransferState::Idle);
         ++i)
      Timer();
    Timer();
  }
  // Timer messages until the image is being sent.
  void UntilWriting() {
    for (int i = 0; i < 40 && device.state() != TransferState::Writing; ++i) Timer();
    ASSERT_EQ(device.state(), TransferState::Writing);
  }
  int ReadCommands() const {
    int n = 0;
    for (std::size_t i = 0; i + 1 < driver.written.size(); ++i)
      n += driver.written[i] == 0x1B && driver.written[i + 1] == 'U';
    return n;
  }
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> files;
    if (fs::exists(BackupDir()))
      for (const auto& entry : fs::directory_iterator(BackupDir())) files.push_back(entry.path());
    return files;
  }

  BeaconConfig old;
};

TEST_F(PlanTest, KeepsABackupFirstAndShowsWhere) {
  Press(Command::WriteConfig);
  UntilWriting();
  // The beacon now echoes what it is sent.
  driver.RespondTo(kRead,
                   std::vector<std::uint8_t>(device.txImage().begin(), device.txImage().end()));
  UntilDone();
  EXPECT_EQ(host.StatusLine(), "Config Written Successfully!");
  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(host.hint, std::string("Backup of the beacon's configuration: ") + backups[0].string());
  ConfigFileContents file;
  Outcome failure = Outcome::None;
  ASSERT_TRUE(ReadConfigFile(backups[0].string(), file, failure));
  EXPECT_EQ(std::vector<std::uint8_t>(file.image.begin(), file.image.end()), ImageOf(old));
  ASSERT_TRUE(file.origin.origin);
  EXPECT_EQ(file.origin.origin->generation, DeviceGeneration::Gen2);
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "NEW TEXT");
}

TEST_F(PlanTest, NoBackupNothingWritten) {
  // A file where the folder should be: the backup cannot be kept.
  std::ofstream(BackupDir()) << "not a folder";
  Press(Command::WriteConfig);
  UntilDone();
  EXPECT_EQ(host.StatusLine().rfind("Cannot keep a backup: ", 0), 0u) << host.StatusLine();
  EXPECT_TRUE(host.StatusLine().ends_with("; nothing was written"));
  for (std::size_t i = 0; i + 1 < driver.written.size(); ++i)
    EXPECT_FALSE(driver.written[i] == 0x1B && driver.written[i + 1] == 'D') << "a write command";
  EXPECT_EQ(host.texts[IDC_MORSE_TEXT], "NEW TEXT");  // as typed, to try again
  fs::remove(BackupDir());
}

TEST_F(PlanTest, AFailedVerificationIsReadBackOnceMore) {
  Press(Command::WriteConfig);
  UntilWriting();
  driver.RespondTo(kRead, ImageOf(old));  // the beacon kept its old image
  UntilDone();
  EXPECT_EQ(host.StatusLine(), "Verify Failed");
  EXPECT_EQ(ReadCommands(), 3);  // the backup, the read-back and the second one
  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(host.hint,
            std::string("To restore the beacon's previous configuration, write the backup ") +
                backups[0].string());
}

}  // namespace
// A read-back that a busy line cuts after the image went out: the write
// began, so it is never "nothing was written"; it is read back once more and
// ends with the restore hint.
TEST_F(PlanTest, ABusyLineAfterTheWriteIsNeverNothingWritten) {
  Press(Command::WriteConfig);
  UntilWriting();
  // From now on the line never falls silent.
  driver.FeedAt(driver.nowMs, std::string(200000, '.'), 20);
  UntilDone();
  EXPECT_NE(
      host.StatusLine(),
      "The line never falls silent: the device on the port keeps sending; nothing was written");
  EXPECT_EQ(host.StatusLine().find("nothing was written"), std::string::npos) << host.StatusLine();
  EXPECT_EQ(ReadCommands(), 3);  // the backup, the read-back and the second one
  const auto backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(host.hint,
            std::string("To restore the beacon's previous configuration, write the backup ") +
                backups[0].string());
}

}  // namespace larkbeam::ui
