// Backups and diff against the virtual beacon: a write keeps the beacon's
// image first and restoring it gives back every byte, a backup that cannot be
// kept stops the write before anything is sent, and diff compares files,
// JSON configurations and a beacon.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "CliSupport.h"
#include "SimHarness.h"
#include "files/ConfigFile.h"

namespace larkbeam::test {
namespace {

const Bytes kIdentify = {0x1B, 'V'};
const Bytes kRead = {0x1B, 'U'};

class CliBackupDiffTest : public ::testing::Test {
 protected:
  void Launch(SimConfig config = {}) {
    sim_ = std::make_unique<SimHarness>(config.WithEeprom());
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }
  void TearDown() override {
    if (sim_ && sim_->Running()) {
      EXPECT_EQ(sim_->Stop(), 0) << sim_->StderrText();
    }
  }
  std::string State() const { return "XDG_STATE_HOME=" + (dir_ / "state").string(); }
  std::string Port() const { return sim_->DevicePath(); }

  std::unique_ptr<SimHarness> sim_;
  TempDir dir_;
};

TEST_F(CliBackupDiffTest, ABackupRestoredGivesBackTheOriginalImage) {
  Launch();
  const Image original = FactoryImage(2);
  const CliResult write =
      RunCli({"write", "--port", Port(), "-", "--set", "morseText= NEW ", "--set", "unlockCode=1"},
             "{}", {State()});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const std::string marker = "backup of the beacon's configuration: ";
  const std::size_t at = write.err.find(marker);
  ASSERT_NE(at, std::string::npos) << write.err;
  const std::string backup =
      write.err.substr(at + marker.size(), write.err.find('\n', at) - at - marker.size());
  EXPECT_TRUE(Contains(backup, "_gen2_LARKBEAM.lb1")) << backup;
  EXPECT_NE(*sim_->ReadEeprom(), original);

  const CliResult restore = RunCli({"write", "--port", Port(), "--from", backup}, "", {State()});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(*sim_->ReadEeprom(), original);

  // Newest first: the restore's backup holds the configuration it replaced.
  const CliResult list = RunCli({"backups"}, "", {State()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const std::size_t newer = list.out.find("gen 2  \" NEW \"");
  const std::size_t older = list.out.find("gen 2  \" LARKBEAM \"");
  EXPECT_NE(newer, std::string::npos) << list.out;
  EXPECT_LT(newer, older) << list.out;
}

// A beacon's image holds bytes the record does not cover (past the text's
// end marker) and may hold values out of the record's range; a restore gives
// them all back, and a --set on top changes only its own field's bytes.
TEST_F(CliBackupDiffTest, AFileIsWrittenByteForByteAndASetChangesOnlyItsBytes) {
  Launch();
  Image kept = FactoryImage(2);
  std::fill(kept.begin() + 40, kept.begin() + 60, 0x5A);  // past " LARKBEAM "'s end marker
  kept[19] = 0x64;                                        // a speed above the top speed
  // Without the record of its generation such an image makes sense in
  // neither layout: refused, showing both readings, until the user says.
  const std::vector<std::uint8_t> plain = ConfigFileBytes(kept);
  const std::string unsure = dir_.Write("unsure.lb1", std::string(plain.begin(), plain.end()));
  const CliResult refused = RunCli({"write", "--port", Port(), "--from", unsure, "--no-backup"});
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_TRUE(Contains(refused.err, "as generation 2 or 3, text \" LARKBEAM \", 2 WPM"))
      << refused.err;
  EXPECT_TRUE(Contains(refused.err, "give --generation 1, 2 or 3")) << refused.err;
  EXPECT_TRUE(sim_->Received().empty());  // refused before the port opened
  const CliResult said =
      RunCli({"write", "--port", Port(), "--from", unsure, "--generation", "2", "--no-backup"});
  ASSERT_EQ(said.exitCode, 0) << said.err;
  EXPECT_EQ(*sim_->ReadEeprom(), kept);

  // With its record (as a backup has it) it needs no word from the user.
  const std::vector<std::uint8_t> bytes =
      ConfigFileBytes(kept, FileOrigin{DeviceGeneration::Gen2, "Larkbeam2", false});
  const std::string file = dir_.Write("kept.lb1", std::string(bytes.begin(), bytes.end()));
  const CliResult restore = RunCli({"write", "--port", Port(), "--from", file, "--no-backup"});
  ASSERT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(*sim_->ReadEeprom(), kept);

  const CliResult set =
      RunCli({"write", "--port", Port(), "--from", file, "--set", "loopTime=300", "--no-backup"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const Image stored = *sim_->ReadEeprom();
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i] != kept[i]) changed.push_back(i);
  EXPECT_EQ(changed, (std::vector<std::size_t>{4, 5}));  // the loop time's two bytes
}

// A backup folder that can never be made is found before the port opens, so
// nothing is sent at all. (A backup that fails only when it is written stops
// the write after the read: the write plan's own tests cover that.)
TEST_F(CliBackupDiffTest, ABackupThatCannotBeKeptStopsTheWriteBeforeAnythingIsSent) {
  Launch();
  const std::string blocker = dir_.Write("blocker", "a file where the folder should be");
  const CliResult write =
      RunCli({"write", "--port", Port(), "-"}, "{\"speed\": 9}", {"XDG_STATE_HOME=" + blocker});
  EXPECT_EQ(write.exitCode, 2) << write.err;
  EXPECT_TRUE(Contains(write.err, "cannot keep backups in " + blocker)) << write.err;
  EXPECT_TRUE(Contains(write.err, "nothing was written")) << write.err;
  EXPECT_TRUE(sim_->Received().empty());         // the port was never opened
  EXPECT_FALSE(sim_->ReadEeprom().has_value());  // the sim stored no write
}

TEST_F(CliBackupDiffTest, DiffComparesFilesJsonAndABeacon) {
  Launch();
  const std::string defaults = dir_.Write("defaults.json", "{}");
  const std::string changed =
      dir_.Write("changed.json", R"({"speed": 15, "morseText": " MOE ", "tones": [1, 2]})");
  const std::string file = (dir_ / "changed.lb1").string();
  ASSERT_EQ(RunCli({"encode", changed, "-g", "2", "-o", file}).exitCode, 0);

  const CliResult same = RunCli({"diff", changed, file, "--generation", "2"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "");

  const CliResult differ = RunCli({"diff", defaults, file, "-g", "2"});
  EXPECT_EQ(differ.exitCode, 1) << differ.err;
  EXPECT_EQ(
      differ.out,
      "morseText: \" LARKBEAM \" -> \" MOE \"\n"
      "speed: 20 WPM -> 15 WPM\n"
      "tones: (64) 1, 20, 1, 20, 1, 11, 11, 11, 1, 20, 1, 20, 1, 11, 11, 11, 1, 23, 1, 23, 1, "
      "16, 16, 16, 1, 23, 1, 23, 1, 16, 16, 16, 1, 26, 1, 26, 1, 20, 20, 20, 1, 26, 1, 26, 1, "
      "20, 20, 20, 1, 28, 1, 28, 1, 23, 23, 23, 1, 28, 1, 28, 1, 23, 23, 23 -> (2) 1, 2\n");

  // The file is read in the layout it records; the beacon holds the factory record.
  const CliResult beacon = RunCli({"diff", file, "--port", Port(), "--json"});
  EXPECT_EQ(beacon.exitCode, 1) << beacon.err;
  const auto json = nlohmann::json::parse(beacon.out);
  EXPECT_EQ(json["equal"], false);
  ASSERT_EQ(json["differences"].size(), 3u) << beacon.out;
  EXPECT_EQ(json["differences"][1],
            nlohmann::json::parse(R"({"field": "speed", "a": 15, "b": 20})"));
  EXPECT_EQ(RunCli({"diff", "--port", Port(), defaults}).exitCode, 0);

  // A file without the record that makes sense in neither layout (all zero
  // bytes) is the user's to name.
  const std::string zeros =
      dir_.Write("zeros.lb1", std::string("LB14\x00\x01\x00\x00", 8) + std::string(256, '\0'));
  const CliResult noLayout = RunCli({"diff", zeros, defaults});
  EXPECT_EQ(noLayout.exitCode, 2);
  EXPECT_TRUE(Contains(noLayout.err, "makes sense in neither layout")) << noLayout.err;
  EXPECT_TRUE(Contains(noLayout.err, "--generation")) << noLayout.err;
}

// A file is compared in its own layout, whatever the beacon's: read in the
// beacon's layout it would be garbage. Each side says how it was read.
TEST_F(CliBackupDiffTest, AFileIsComparedInItsOwnLayoutWhateverTheBeacons) {
  Launch(SimConfig().Generation(2));
  const std::string file = (dir_ / "first.lb1").string();
  ASSERT_EQ(RunCli({"encode", "-g", "1", "--set", "morseText=CQ DE TEST", "-o", file}).exitCode, 0);
  const CliResult compared = RunCli({"diff", file, "--port", Port()});
  EXPECT_EQ(compared.exitCode, 1) << compared.err;
  EXPECT_TRUE(Contains(compared.err, "A (" + file + "): read in the generation 1 layout\n"))
      << compared.err;
  EXPECT_TRUE(Contains(compared.err, "B (" + Port() + "): a generation 2 beacon\n"))
      << compared.err;
  EXPECT_TRUE(Contains(compared.out, "morseText: \"CQ DE TEST\" -> \" LARKBEAM \"\n"))
      << compared.out;

  // Said otherwise by --generation, it is read as asked, with a note.
  const CliResult asked = RunCli({"diff", file, "--port", Port(), "-g", "2"});
  EXPECT_TRUE(Contains(asked.err,
                       "records generation 1, not the stated generation 2; read in "
                       "the generation 2 layout as asked"))
      << asked.err;
}

}  // namespace
}  // namespace larkbeam::test
