// Loading configuration files: which files are accepted, what a refused file
// leaves alone, and that the image is decoded in the layout of the generation
// identified now, whatever generation wrote it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "BeaconDeviceTestAccess.h"
#include "FileTestSupport.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "device/ConfigFileOnDevice.h"

namespace larkbeam {
namespace {

using testing::Bytes;
using testing::DeviceUnderTest;
using testing::FileBytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A generation 2 image whose decode differs from the defaults.
Image SampleImage() {
  // The set values differ from a default BeaconConfig, so a load that left the record untouched
  // cannot pass as decoded.
  BeaconConfig config;
  config.morseText = "TEST";
  config.speed = 10;
  config.unlockCode = 1357;
  config.toneCount = 5;
  Image image;
  EncodeGen2Image(config, false, image);
  return image;
}

// Builds a file as 4 magic bytes, 4 length bytes and then the payload, so a case can break one
// header field at a time. Exactly four magic bytes are copied, so "LB1\0" still places a zero byte
// last.
Bytes WithHeader(const char magic[4], const Bytes& length, const Bytes& rest) {
  Bytes bytes(magic, magic + 4);
  bytes.insert(bytes.end(), length.begin(), length.end());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// Takes the first count bytes of the sample image; counts below 256 make a file whose payload ends
// early.
Bytes ImageBytes(std::size_t count) {
  const Image image = SampleImage();
  return Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(count));
}

// The length field is little-endian: 0x00 + 0x01·256 = 256. Under the same reading
// {0x00,0x00,0x01,0x00} is 65536, {0x01,0x01,0x00,0x00} is 257 and a high byte of 0x80 sets the
// sign bit.
const Bytes kLength256 = {0x00, 0x01, 0x00, 0x00};

struct LoadCase {
  const char* name;
  Bytes file;
  const char* status;
  bool loaded;
};
// Names the case in failure output instead of dumping its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// Letters of the magic may be any case but the digits must match. The length must be exactly 256.
// Bytes after the image are ignored. A file cut inside the 8-byte header reports "Invalid File
// Format", while one cut inside the image reports "Failed to read data".
const LoadCase kLoadCases[] = {
    {"WellFormed", FileBytes(SampleImage()), "File Loaded", true},
    {"LowerCaseMagic", WithHeader("lb14", kLength256, ImageBytes(256)), "File Loaded", true},
    {"MixedCaseMagic", WithHeader("Lb14", kLength256, ImageBytes(256)), "File Loaded", true},
    {"OtherMixedCaseMagic", WithHeader("lB14", kLength256, ImageBytes(256)), "File Loaded", true},
    {"TrailingBytesIgnored", FileBytes(SampleImage(), 36), "File Loaded", true},
    {"WrongDigit", WithHeader("LB15", kLength256, ImageBytes(256)), "Invalid File Format", false},
    {"WrongLetter", WithHeader("XB14", kLength256, ImageBytes(256)), "Invalid File Format", false},
    {"ZeroForLastMagicByte", WithHeader("LB1\0", kLength256, ImageBytes(256)),
     "Invalid File Format", false},
    {"LengthBigEndian", WithHeader("LB14", {0x00, 0x00, 0x01, 0x00}, ImageBytes(256)),
     "Invalid File Format", false},
    {"Length255", WithHeader("LB14", {0xFF, 0x00, 0x00, 0x00}, ImageBytes(256)),
     "Invalid File Format", false},
    {"Length257", WithHeader("LB14", {0x01, 0x01, 0x00, 0x00}, ImageBytes(256)),
     "Invalid File Format", false},
    {"LengthNegative", WithHeader("LB14", {0x00, 0x01, 0x00, 0x80}, ImageBytes(256)),
     "Invalid File Format", false},
    {"ImageCut", WithHeader("LB14", kLength256, ImageBytes(100)), "Failed to read data", false},
    {"ImageOneShort", WithHeader("LB14", kLength256, ImageBytes(255)), "Failed to read data",
     false},
    {"HeaderOnly", WithHeader("LB14", kLength256, {}), "Failed to read data", false},
    // Files that end inside the header are not configuration files.
    {"Empty", {}, "Invalid File Format", false},
    {"PartOfMagic", {'L', 'B', '1'}, "Invalid File Format", false},
    {"MagicOnly", {'L', 'B', '1', '4'}, "Invalid File Format", false},
    {"PartOfLength", {'L', 'B', '1', '4', 0x00, 0x01, 0x00}, "Invalid File Format", false},
};

class LoadFileTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  // The filled image and the "BEFORE" text are markers: a refused load that touched either would
  // show in the comparisons below.
  void SetUp() override {
    BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen2);
    BeaconDeviceTestAccess::RxImage(d.device).fill(0x5A);
    BeaconDeviceTestAccess::Config(d.device).morseText = "BEFORE";
  }
  TempDir dir;
  DeviceUnderTest d;
};

TEST_P(LoadFileTest, AcceptsOnlyWholeWellFormedFiles) {
  const LoadCase& c = GetParam();
  const std::string path = dir.File("in.lb1");
  WriteBytes(path, c.file);
  const BeaconDevice& device = d.device;
  const BeaconConfig before = device.config();
  const Image rxBefore = device.rxImage();

  LoadConfigFile(d.device, path);

  EXPECT_EQ(device.status(), c.status);
  // The expected record starts from the one before and is decoded over, so fields the layout does
  // not hold keep their earlier values.
  if (c.loaded) {
    EXPECT_EQ(device.rxImage(), SampleImage());
    EXPECT_EQ(device.rxLength(), 256);
    BeaconConfig expected = before;
    DecodeGen2Image(SampleImage(), 256, expected);
    EXPECT_EQ(device.config(), expected);
    EXPECT_EQ(device.config().morseText, "TEST");
  } else {
    // A refused file leaves the image bytes as they were but its length reads 0.
    EXPECT_EQ(device.rxImage(), rxBefore);
    EXPECT_EQ(device.rxLength(), 0);
    EXPECT_EQ(device.config(), before);
  }
  EXPECT_EQ(ReadBytes(path), c.file);  // loading never writes
}

// The case name becomes the test's name suffix, so each name must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(Files, LoadFileTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadConfigFileTest, MissingFileFailsToOpen) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen1);
  const BeaconConfig before = d.device.config();
  LoadConfigFile(d.device, dir.File("absent.lb1"));
  EXPECT_EQ(d.device.status(), "Failed to open file");
  EXPECT_EQ(d.device.rxLength(), 0);
  EXPECT_EQ(d.device.config(), before);
}

// With no generation identified, the load stops before reading: the image stays zeroed, its length
// 0 and the record default.
TEST(LoadConfigFileTest, WithoutGenerationNothingIsRead) {
  TempDir dir;
  DeviceUnderTest d;
  const std::string path = dir.File("good.lb1");
  WriteBytes(path, FileBytes(SampleImage()));
  LoadConfigFile(d.device, path);
  EXPECT_EQ(d.device.status(), "Read Version First");
  EXPECT_EQ(d.device.rxImage(), Image{});
  EXPECT_EQ(d.device.rxLength(), 0);
  EXPECT_EQ(d.device.config(), BeaconConfig{});
}

// Save under one generation, load under another: decoded in the layout of
// the generation identified when loading.
struct CrossCase {
  DeviceGeneration saved;
  DeviceGeneration loaded;
};
void PrintTo(const CrossCase& c, std::ostream* os) {
  *os << static_cast<int>(c.saved) << "->" << static_cast<int>(c.loaded);
}

class SaveThenLoadTest : public ::testing::TestWithParam<CrossCase> {};

TEST_P(SaveThenLoadTest, DecodesInTheCurrentLayout) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconConfig& config = BeaconDeviceTestAccess::Config(d.device);
  config.speed = 31;             // stored as the slowest byte either layout has
  config.tonesDuration = 20000;  // beyond the second-generation time range
  config.randomMorse = 1;
  const std::string path = dir.File("trip.lb1");
  BeaconDeviceTestAccess::SetGeneration(d.device, GetParam().saved);
  SaveConfigFile(d.device, path);
  ASSERT_EQ(d.device.status(), "File Saved");
  // The transmit image holds exactly the bytes the save wrote, so it serves as the expected
  // received image.
  const Image saved = d.device.txImage();

  // What the loading layout makes of those bytes, from the record as it stands.
  BeaconConfig expected = config;
  // The expected record is built by decoding the saved bytes over the record in the loading
  // generation's layout. Any generation other than Gen1 is decoded in the second-generation
  // layout, which makes Gen3 share it here.
  if (GetParam().loaded == DeviceGeneration::Gen1)
    DecodeGen1Image(saved, 256, expected);
  else
    DecodeGen2Image(saved, 256, expected);

  BeaconDeviceTestAccess::SetGeneration(d.device, GetParam().loaded);
  LoadConfigFile(d.device, path);
  EXPECT_EQ(d.device.status(), "File Loaded");
  // Whatever the layout, the received image is the file's bytes unchanged.
  EXPECT_EQ(d.device.rxImage(), saved);
  EXPECT_EQ(d.device.config(), expected);
}

// Pairs run both ways between Gen1 and Gen2 and between Gen2 and Gen3, plus same-generation round
// trips.
INSTANTIATE_TEST_SUITE_P(
    Generations, SaveThenLoadTest,
    ::testing::Values(CrossCase{DeviceGeneration::Gen2, DeviceGeneration::Gen2},
                      CrossCase{DeviceGeneration::Gen2, DeviceGeneration::Gen3},
                      CrossCase{DeviceGeneration::Gen3, DeviceGeneration::Gen2},
                      CrossCase{DeviceGeneration::Gen1, DeviceGeneration::Gen1},
                      CrossCase{DeviceGeneration::Gen1, DeviceGeneration::Gen2},
                      CrossCase{DeviceGeneration::Gen2, DeviceGeneration::Gen1}));

// The saved bytes clamp out-of-range values, so speed 31 comes back as 30 and a tonesDuration of
// 20000 comes back as 15359, the top of the second-generation range.
TEST(SaveThenLoadTest, SameGenerationGivesTheClampedValues) {
  TempDir dir;
  DeviceUnderTest d;
  BeaconDeviceTestAccess::SetGeneration(d.device, DeviceGeneration::Gen2);
  BeaconDeviceTestAccess::Config(d.device).speed = 31;
  BeaconDeviceTestAccess::Config(d.device).tonesDuration = 20000;
  SaveConfigFile(d.device, dir.File("c.lb1"));
  LoadConfigFile(d.device, dir.File("c.lb1"));
  EXPECT_EQ(d.device.status(), "File Loaded");
  EXPECT_EQ(d.device.config().speed, 30);
  EXPECT_EQ(d.device.config().tonesDuration, 15359);
}

}  // namespace
}  // namespace larkbeam
