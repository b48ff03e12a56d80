// Saving configuration files: the 264 bytes written under each generation,
// nothing written without a generation, and a save that fails at any step
// leaves the user's previous file exactly as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "BeaconDeviceTestAccess.h"
#include "CodecTestSupport.h"
#include "FileTestSupport.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "device/ConfigFileOnDevice.h"

namespace larkbeam {
namespace {

using testing::Bytes;
using testing::DeviceUnderTest;
using testing::FaultyStep;
using testing::FaultyWriter;
using testing::FileBytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What the encoder of `generation` makes of `config`.
Image Encoded(BeaconConfig config, DeviceGeneration generation) {
  Image image;
  if (generation == DeviceGeneration::Gen1)
    EncodeGen1Image(config, false, image);
  else
    EncodeGen2Image(config, false, image);
  return image;
}

class SaveByGenerationTest : public ::testing::TestWithParam<DeviceGeneration> {
 protected:
  TempDir dir;
  DeviceUnderTest d;
};

TEST_P(SaveByGenerationTest, WritesHeaderAndTheEncodedImage) {
  BeaconDeviceTestAccess::SetGeneration(d.device, GetParam());
  BeaconDeviceTestAccess::Config(d.device).speed =
      1;  // the encoder's correction reaches the record
  const std::string path = dir.File("config1.lb1");
  SaveConfigFile(d.device, path);

  EXPECT_EQ(d.device.status(), "File Saved");
  EXPECT_EQ(d.device.config().speed, 3);
  BeaconConfig expected;
  expected.speed = 3;
  EXPECT_EQ(d.device.txImage(), Encoded(expected, GetParam()));
  EXPECT_EQ(ReadBytes(path), FileBytes(d.device.txImage()));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"config1.lb1"});  // no temporary left
}

TEST_P(SaveByGenerationTest, ReplacesAnExistingFileWhole) {
  BeaconDeviceTestAccess::SetGeneration(d.device, GetParam());
  const std::string path = dir.File("old.lb1");
  WriteBytes(path, Bytes(300, 0x33));
  SaveConfigFile(d.device, path);
  EXPECT_EQ(d.device.status(), "File Saved");
  EXPECT_EQ(ReadBytes(path), FileBytes(d.device.txImage()));
}

INSTANTIATE_TEST_SUITE_P(Generations, SaveByGenerationTest,
                         ::testing::Values(DeviceGeneration::Gen1, DeviceGeneration::Gen2,
                                           DeviceGeneration::Gen3));

TEST(SaveConfigFileTest, WithoutGenerationWritesNothing) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconDeviceTestAccess::Config(d.device).speed = 1;
  BeaconDeviceTestAccess::TxImage(d.device).fill(0x42);
  const std::string fresh = dir.File("fresh.lb1");
  const std::string existing = dir.File("existing.lb1");
  WriteBytes(existing, Bytes(264, 0x11));

  SaveConfigFile(d.device, fresh);
  EXPECT_EQ(d.device.status(), "Read Version First");
  SaveConfigFile(d.device, existing);
  EXPECT_EQ(d.device.status(), "Read Version First");

  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(ReadBytes(existing), Bytes(264, 0x11));
  EXPECT_EQ(d.device.config().speed, 1);  // nothing encoded
  EXPECT_EQ(d.device.txImage()[0], 0x42);
}

TEST(SaveConfigFileTest, CutTextSavesTheCutImage) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen2);
  BeaconDeviceTestAccess::Config(d.device).morseText = std::string(70, 'M');
  const std::string path = dir.File("cut.lb1");
  SaveConfigFile(d.device, path);

  EXPECT_EQ(d.device.status(), "File Saved");
  EXPECT_EQ(d.device.config().morseText, std::string(70, 'M'));  // only the file is cut
  const Bytes bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 264u);
  EXPECT_EQ(bytes[8 + 81], 'M');
  EXPECT_EQ(bytes[8 + 82], 0);
}

// Targets that cannot be written: nothing is created, nothing is changed.
TEST(SaveConfigFileTest, UnwritableTargetFailsToOpen) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen2);

  SaveConfigFile(d.device, dir.File("missing/config1.lb1"));
  EXPECT_EQ(d.device.status(), "Failed to open file");

  d.device.Report(Outcome::None);
  std::filesystem::create_directory(dir.File("folder.lb1"));
  SaveConfigFile(d.device, dir.File("folder.lb1"));
  EXPECT_EQ(d.device.status(), "Failed to open file");
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.lb1")));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"folder.lb1"});
}

// A save that fails at any step of the replacement: the status says whether
// anything was written, the previous file stays exactly as it was, and no
// temporary file is left. (Injected, so that it holds for root as well, who
// may write any file.)
struct FaultCase {
  const char* name;
  FaultyStep step;
  const char* status;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SaveFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  TempDir dir;
  DeviceUnderTest d;
};

TEST_P(SaveFaultTest, KeepsThePreviousFile) {
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen2);
  const std::string path = dir.File("config1.lb1");
  const Bytes previous = FileBytes(Image{}, 0);
  WriteBytes(path, previous);

  FaultyWriter writer(GetParam().step);
  SaveConfigFile(d.device, path, writer);

  EXPECT_EQ(d.device.status(), GetParam().status);
  EXPECT_EQ(ReadBytes(path), previous);
  for (const std::string& temporary : writer.created) EXPECT_NE(temporary, path);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"config1.lb1"});  // temporary removed
}

TEST_P(SaveFaultTest, CreatesNoFileWhereNoneWas) {
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen1);
  FaultyWriter writer(GetParam().step);
  SaveConfigFile(d.device, dir.File("new.lb1"), writer);
  // With no file there, there is nothing to check for writing.
  if (GetParam().step == FaultyStep::CheckWritable) {
    EXPECT_EQ(d.device.status(), "File Saved");
    return;
  }
  EXPECT_EQ(d.device.status(), GetParam().status);
  EXPECT_TRUE(dir.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Values(FaultCase{"Inspect", FaultyStep::Inspect, "Failed to open file"},
                      // A file that exists but may not be written (read-only, locked).
                      FaultCase{"TargetNotWritable", FaultyStep::CheckWritable,
                                "Failed to open file"},
                      FaultCase{"Create", FaultyStep::Create, "Failed to open file"},
                      FaultCase{"Write", FaultyStep::Write, "Failed to write data"},
                      FaultCase{"Close", FaultyStep::Close, "Failed to write data"},
                      FaultCase{"Rename", FaultyStep::Rename, "Failed to write data"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkbeam
