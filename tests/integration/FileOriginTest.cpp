// What a configuration file asks is what its record of origin says, never a
// guess: a file of the other layout is never reported written, the tool's own
// backups restore byte for byte without --force (texts Morse cannot send,
// frequencies stored with --no-limit), and a fleet's retry counts a beacon as
// done only when it holds what the write would send.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "CliSupport.h"
#include "SimHarness.h"
#include "config/ImageCodec.h"
#include "files/ConfigFile.h"

namespace larkbeam::test {
namespace {

using Json = nlohmann::json;

Image Encoded(int generation, const BeaconConfig& config, bool noLimit = false) {
  BeaconConfig copy = config;
  Image image{};
  EncodeByGeneration(static_cast<DeviceGeneration>(generation), copy, noLimit, image);
  return image;
}

std::string FileText(const Image& image, std::optional<int> recorded = std::nullopt) {
  const auto bytes =
      recorded ? ConfigFileBytes(
                     image, FileOrigin{static_cast<DeviceGeneration>(*recorded), "Larkbeam", false})
               : ConfigFileBytes(image);
  return std::string(bytes.begin(), bytes.end());
}

class FileOriginTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimHarness> Beacon(int generation, const Image& image) {
    auto sim = std::make_unique<SimHarness>(SimConfig().Generation(generation).WithEeprom(image));
    EXPECT_TRUE(sim->Start()) << sim->Error();
    return sim;
  }
  std::string State() const { return "XDG_STATE_HOME=" + (dir_ / "state").string(); }
  TempDir dir_;
};

// A file made for the second-generation layout, with its record or without,
// written to a first-generation beacon (and the reverse): refused before
// anything is sent. Read in the beacon's layout such a file once decoded to
// an empty text and speed 0, and was reported written.
TEST_F(FileOriginTest, AFileOfTheOtherLayoutIsNeverWritten) {
  BeaconConfig event;
  event.morseText = " DB2LRK ";
  event.txFrequency = 144.572f;
  BeaconConfig calibrated;
  calibrated.calibration = -0.2f;
  const struct {
    int fileGeneration;
    BeaconConfig config;
    bool recorded;
    int beacon;
  } cases[] = {
      {2, event, false, 1},
      {2, event, true, 1},
      {1, calibrated, false, 2},
      {1, calibrated, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("file " + std::to_string(c.fileGeneration) + (c.recorded ? " recorded" : "") +
                 " on beacon " + std::to_string(c.beacon));
    const Image before = Encoded(c.beacon, BeaconConfig{});
    auto sim = Beacon(c.beacon, before);
    const std::string file = dir_.Write(
        "event.lb1", FileText(Encoded(c.fileGeneration, c.config),
                              c.recorded ? std::optional(c.fileGeneration) : std::nullopt));
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--set", "speed=18"}}) {
      std::vector<std::string> args = {"write", "--port", sim->DevicePath(), "--from", file};
      args.insert(args.end(), extra.begin(), extra.end());
      const CliResult result = RunCli(args, "", {State()});
      EXPECT_EQ(result.exitCode, 2) << result.err;
      EXPECT_TRUE(Contains(result.err, "was made for a generation " +
                                           std::string(c.fileGeneration == 1 ? "1" : "2 or 3") +
                                           " beacon"))
          << result.err;
      EXPECT_FALSE(Contains(result.err, "Config Written Successfully!")) << result.err;
    }
    sim->Stop();
    EXPECT_EQ(sim->ReadEeprom().value_or(Image{}), before);
  }
}

// Each beacon holds something the tool wrote; a write keeps its backup, and
// that backup written back restores the beacon's 256 bytes exactly.
TEST_F(FileOriginTest, OwnBackupsRestoreByteForByteWithoutForce) {
  const auto with = [](int generation, const char* text, float tx, float calibration = 0.0f) {
    BeaconConfig config;
    config.morseText = text;
    config.txFrequency = tx;
    config.calibration = calibration;
    return Encoded(generation, config, true);
  };
  const struct {
    int generation;
    Image held;
  } cases[] = {
      {2, with(2, "FOX#1", 144.572f)},    {2, with(2, "MO*E", 145.073f)},
      {3, with(3, "K\xC4LTE", 144.571f)}, {2, with(2, " MOE ", 143.572f)},
      {2, with(2, " MOE ", 149.173f)},    {1, with(1, " DL#ABC ", 146.565f, -0.2f)},
      {1, with(1, " MOE ", 149.170f)},
  };
  const std::string json = dir_.Write("c.json", R"({"morseText": " NEW "})");
  // All beacons at once: a write each, then a restore each.
  std::vector<std::unique_ptr<SimHarness>> sims;
  std::vector<std::unique_ptr<CliProcess>> runs;
  const auto start = [&](std::size_t i, const std::vector<std::string>& args) {
    runs[i] = std::make_unique<CliProcess>();
    runs[i]->SetEnv(State());
    ASSERT_TRUE(runs[i]->Start(args));
  };
  for (const auto& c : cases) {
    sims.push_back(Beacon(c.generation, c.held));
    runs.emplace_back();
    start(runs.size() - 1, {"write", "--port", sims.back()->DevicePath(), json});
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    const CliResult write = runs[i]->Wait(std::chrono::minutes(5));
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const std::string marker = "backup of the beacon's configuration: ";
    const auto at = write.err.find(marker);
    ASSERT_NE(at, std::string::npos) << write.err;
    const std::string backup =
        write.err.substr(at + marker.size(), write.err.find('\n', at) - at - marker.size());
    start(i, {"write", "--port", sims[i]->DevicePath(), "--from", backup, "--no-backup"});
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    const CliResult restore = runs[i]->Wait(std::chrono::minutes(5));
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    sims[i]->Stop();
    EXPECT_EQ(sims[i]->ReadEeprom().value_or(Image{}), cases[i].held) << restore.err;
  }
}

// A tone count above the tones the file holds would send whatever follows
// them in the record: refused, before the port opens.
TEST_F(FileOriginTest, ALongerToneCountThanTheFileHoldsIsRefused) {
  BeaconConfig three;
  three.tones = {5, 6, 7};
  three.toneCount = 3;
  const std::string file = dir_.Write("three.lb1", FileText(Encoded(2, three), 2));
  const CliResult result =
      RunCli({"write", "--port", "/dev/null", "--from", file, "--set", "toneCount=10"});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, "10 is more than the 3 tones the configuration holds"))
      << result.err;
}

// A retry takes a beacon as done only when it holds what the write would
// send: a "from" file whose speed byte decodes to 34 WPM (the write sends the
// byte, not a fresh encoding) is written again once the beacon holds 30 WPM.
TEST_F(FileOriginTest, ARetryRewritesABeaconThatNoLongerHoldsTheFilesBytes) {
  Image base = Encoded(2, BeaconConfig{});
  base[19] = 7;  // 240 / 7: 34 WPM, which a fresh encoding would store as 8 (30 WPM)
  dir_.Write("base.lb1", FileText(base, 2));
  auto sim = std::make_unique<SimHarness>(SimConfig().Generation(2).WithEeprom(base).WithLink());
  ASSERT_TRUE(sim->Start()) << sim->Error();
  Json plan;
  plan["from"] = "base.lb1";
  plan["beacons"] = Json::array(
      {{{"name", "a"}, {"port", sim->LinkPath().string()}, {"set", {{"morseText", " MOA "}}}}});
  const std::string planPath = dir_.Write("plan.json", plan.dump());
  const CliResult first = RunCli({"fleet", planPath, "--json", "--no-backup"}, "", {State()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string report = dir_.Write("report.json", first.out);
  sim->Stop();
  Image held = *sim->ReadEeprom();
  EXPECT_EQ(held[19], 7);
  held[19] = 8;  // the beacon changed to 30 WPM behind the report's back
  std::ofstream(sim->EepromPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(held.data()), 256);
  ASSERT_TRUE(sim->Start()) << sim->Error();
  const CliResult retry =
      RunCli({"fleet", planPath, "--json", "--no-backup", "--retry-failed", report}, "", {State()});
  sim->Stop();
  EXPECT_EQ(retry.exitCode, 0) << retry.err;
  EXPECT_FALSE(Contains(retry.out, "already holds")) << retry.out << retry.err;
  EXPECT_EQ(sim->ReadEeprom().value_or(Image{})[19], 7) << retry.err;
}

}  // namespace
}  // namespace larkbeam::test
