// The generation 1 image: the factory-default image byte for byte, the 16-bit
// fields and their clamps, the text and tone list sharing bytes 16..255, and
// the bounds that keep offsets pointing anywhere inside the image.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "CodecTestSupport.h"
#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"

namespace larkbeam {
namespace {

using testing::ByteList;
using testing::DefaultGen1Image;
using testing::ExpectBytes;
using testing::ExpectImage;
using testing::ImageWith;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

BeaconConfig Scrambled() { return testing::ScrambledRecord(); }

TEST(Gen1ImageTest, FactoryDefaultsEncodeToTheReferenceImage) {
  BeaconConfig config;
  Image image;
  image.fill(0xEE);  // every byte must be overwritten
  EXPECT_FALSE(EncodeGen1Image(config, false, image));
  ExpectImage(image, DefaultGen1Image());
  EXPECT_EQ(config, BeaconConfig{});
}

TEST(Gen1ImageTest, ReferenceImageGivesCarriedDefaultsAndKeepsTheRest) {
  const BeaconConfig before = Scrambled();
  BeaconConfig config = before;
  EXPECT_TRUE(DecodeGen1Image(DefaultGen1Image(), 256, config));

  BeaconConfig expected;  // carried fields: the defaults
  expected.rxFrequency = before.rxFrequency;
  expected.randomTones = before.randomTones;
  expected.randomSpeed = before.randomSpeed;
  expected.randomMorse = before.randomMorse;
  expected.autoStart = before.autoStart;
  expected.disableRx = before.disableRx;
  expected.unlockCode = before.unlockCode;
  expected.initialDelay = before.initialDelay;
  expected.totalRuntime = before.totalRuntime;
  EXPECT_EQ(config, expected);
  EXPECT_EQ(static_cast<double>(config.txFrequency), 146.56500244140625);
}

class Gen1LengthTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(Gen1LengthTest, AnyLengthButAWholeImageIsRejected) {
  BeaconConfig config = Scrambled();
  EXPECT_FALSE(DecodeGen1Image(DefaultGen1Image(), GetParam(), config));
  EXPECT_EQ(config, Scrambled());
}

INSTANTIATE_TEST_SUITE_P(Lengths, Gen1LengthTest, ::testing::Values(0, 1, 255, 257, 264, -1));

struct EncodeCase {
  const char* name;
  std::function<void(BeaconConfig&)> edit;
  bool noLimit;
  ByteList bytes;
  std::function<void(const BeaconConfig& encoded, const BeaconConfig& decoded)> check;
  bool truncated = false;
  bool stable = true;  // decoding and encoding again gives the same image
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

std::string LongText(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// Tones 1, 2, ... 200 (never 0), `count` of them valid.
void SetTones(BeaconConfig& c, int count) {
  for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(1 + i);
  c.toneCount = count;
}

const EncodeCase kEncodeCases[] = {
    // Speed: raised to 3 in the record, 600 / speed clamped to 3..85.
    {"SpeedZeroRaisedToThree",
     [](BeaconConfig& c) { c.speed = 0; },
     false,
     {{5, 85}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.speed, 3);
       EXPECT_EQ(d.speed, 7);
     }},
    {"SpeedMostNegative",
     [](BeaconConfig& c) { c.speed = kIntMin; },
     false,
     {{5, 85}},
     [](const BeaconConfig& e, const BeaconConfig&) { EXPECT_EQ(e.speed, 3); }},
    {"SpeedSevenStoredAs85",
     [](BeaconConfig& c) { c.speed = 7; },
     false,
     {{5, 85}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.speed, 7); }},
    {"SpeedAbove200StoredAsThree",
     [](BeaconConfig& c) { c.speed = 201; },
     false,
     {{5, 3}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.speed, 200); }},
    {"SpeedLargest", [](BeaconConfig& c) { c.speed = kIntMax; }, false, {{5, 3}}, nullptr},
    {"SpeedFortyFiveComesBackAs46",
     [](BeaconConfig& c) { c.speed = 45; },
     false,
     {{5, 13}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.speed, 46); }},
    // Tone and tone speed: clamped to a byte.
    {"ToneAboveByte", [](BeaconConfig& c) { c.tone = 256; }, false, {{6, 255}}, nullptr},
    {"ToneNegative", [](BeaconConfig& c) { c.tone = kIntMin; }, false, {{6, 0}}, nullptr},
    {"ToneSpeedOddRoundsDown",
     [](BeaconConfig& c) { c.toneSpeed = 51; },
     false,
     {{2, 25}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneSpeed, 50); }},
    {"ToneSpeed510",
     [](BeaconConfig& c) { c.toneSpeed = 510; },
     false,
     {{2, 255}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneSpeed, 510); }},
    {"ToneSpeedAbove510", [](BeaconConfig& c) { c.toneSpeed = 600; }, false, {{2, 255}}, nullptr},
    {"ToneSpeedNegative", [](BeaconConfig& c) { c.toneSpeed = -3; }, false, {{2, 0}}, nullptr},
    // Times: 16-bit numbers clamped to 0..65535.
    {"TonesDurationAboveWord",
     [](BeaconConfig& c) { c.tonesDuration = 70000; },
     false,
     {{3, 0xFF}, {4, 0xFF}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.tonesDuration, 65535); }},
    {"LoopTimeLowByteFirst",
     [](BeaconConfig& c) { c.loopTime = 300; },
     false,
     {{7, 0x2C}, {8, 0x01}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.loopTime, 300); }},
    {"PreTonesDelayNegative",
     [](BeaconConfig& c) { c.preTonesDelay = -1; },
     false,
     {{14, 0}, {15, 0}},
     nullptr},
    // Transmit frequency: 5 kHz steps, low 16 bits, limited unless no-limit.
    {"TxBandLowerEdgeKept",
     [](BeaconConfig& c) { c.txFrequency = 144.0f; },
     false,
     {{9, 0x80}, {10, 0x70}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 144.0f); }},
    {"TxBelowBandReplaced",
     [](BeaconConfig& c) { c.txFrequency = 143.999f; },
     false,
     {{9, 0x81}, {10, 0x72}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.txFrequency, 143.999f);
       EXPECT_EQ(d.txFrequency, kDefaultFrequency);
     }},
    {"TxAboveBandReplaced",
     [](BeaconConfig& c) { c.txFrequency = 148.001f; },
     false,
     {{9, 0x81}, {10, 0x72}},
     nullptr},
    {"TxNaNReplaced",
     [](BeaconConfig& c) { c.txFrequency = kNaN; },
     false,
     {{9, 0x81}, {10, 0x72}},
     nullptr},
    {"TxNoLimitTopOfRange",
     [](BeaconConfig& c) { c.txFrequency = 327.675f; },
     true,
     {{9, 0xFF}, {10, 0xFF}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 327.675f); }},
    {"TxNoLimitKeepsLow16Bits",
     [](BeaconConfig& c) { c.txFrequency = 433.92f; },
     true,
     {{9, 0x00}, {10, 0x53}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 106.24f); }},
    {"TxNoLimitNegativeIsZeroSteps",
     [](BeaconConfig& c) { c.txFrequency = -5.0f; },
     true,
     {{9, 0x00}, {10, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 0.0f); }},
    {"TxNoLimitNaNIsZeroSteps",
     [](BeaconConfig& c) { c.txFrequency = kNaN; },
     true,
     {{9, 0x00}, {10, 0x00}},
     nullptr},
    {"TxNoLimitBeyondIntegerSaturates",
     [](BeaconConfig& c) { c.txFrequency = 1e30f; },
     true,
     {{9, 0xFF}, {10, 0xFF}},
     nullptr},
    // Calibration word: 31250 / (1 + c / 100), low 16 bits.
    {"CalibrationMinusFifty",
     [](BeaconConfig& c) { c.calibration = -50.0f; },
     false,
     {{11, 0x24}, {12, 0xF4}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.calibration, -50.0f); }},
    {"CalibrationWordAboveSixteenBitsWraps",
     [](BeaconConfig& c) { c.calibration = -52.4f; },
     false,
     {{11, 115}, {12, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((31250.0 / 115 - 1) * 100));
     }},
    {"CalibrationMinusHundredGivesLargestWord",
     [](BeaconConfig& c) { c.calibration = -100.0f; },
     false,
     {{11, 0xFF}, {12, 0xFF}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((31250.0 / 65535 - 1) * 100));
     }},
    {"CalibrationNaNIsNominal",
     [](BeaconConfig& c) { c.calibration = kNaN; },
     false,
     {{11, 0x12}, {12, 0x7A}},
     nullptr},
    {"CalibrationHugeGivesWordZero",
     [](BeaconConfig& c) { c.calibration = 1e30f; },
     false,
     {{11, 0}, {12, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.calibration, 3124900.0f); },
     false,
     false},
    // LED: 1 when on.
    {"LedOff",
     [](BeaconConfig& c) { c.ledEnabled = 0; },
     false,
     {{13, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 0); }},
    {"LedAnyNonZeroIsOn", [](BeaconConfig& c) { c.ledEnabled = 9; }, false, {{13, 1}}, nullptr},
    // Shared text and tone space.
    {"EmptyTextPutsTonesAt17",
     [](BeaconConfig& c) { c.morseText.clear(); },
     false,
     {{0, 17}, {1, 16}, {16, 0}, {17, 0x01}, {80, 0x17}, {81, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, "");
       EXPECT_EQ(d.toneCount, 64);
     }},
    {"Text38With200TonesFitsExactly",
     [](BeaconConfig& c) {
       c.morseText = LongText(38);
       SetTones(c, 200);
     },
     false,
     {{53, 'L'}, {54, 0}, {0, 55}, {55, 1}, {254, 200}, {255, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, LongText(38));
       EXPECT_EQ(d.toneCount, 200);
     }},
    {"Text39With200TonesKeeps199",
     [](BeaconConfig& c) {
       c.morseText = LongText(39);
       SetTones(c, 200);
     },
     false,
     {{55, 0}, {0, 56}, {254, 199}, {255, 0}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.toneCount, 200);
       EXPECT_EQ(d.toneCount, 199);
     },
     true},
    {"Text238WithoutTonesFits",
     [](BeaconConfig& c) {
       c.morseText = LongText(238);
       c.toneCount = 0;
     },
     false,
     {{253, 'D'}, {254, 0}, {0, 255}, {255, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, LongText(238));
       EXPECT_EQ(d.toneCount, 0);
     }},
    {"Text238LeavesNoRoomForTones",
     [](BeaconConfig& c) { c.morseText = LongText(238); },
     false,
     {{254, 0}, {0, 255}, {255, 0}},
     nullptr,
     true},
    {"Text239TakesEverything",
     [](BeaconConfig& c) {
       c.morseText = LongText(239);
       c.toneCount = 0;
     },
     false,
     {{254, 'E'}, {255, 0}, {0, 255}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, LongText(239));
       EXPECT_EQ(d.toneCount, 0);
     }},
    {"Text240Cut",
     [](BeaconConfig& c) {
       c.morseText = LongText(240);
       c.toneCount = 0;
     },
     false,
     {{254, 'E'}, {255, 0}, {0, 255}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.morseText, LongText(240));
       EXPECT_EQ(d.morseText, LongText(239));
     },
     true},
    {"TextEndsAtZeroCharacter",
     [](BeaconConfig& c) { c.morseText = std::string("A\0B", 3); },
     false,
     {{16, 'A'}, {17, 0}, {0, 18}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.morseText, "A"); }},
    {"ToneCountBeyondArrayStopsAt200",
     [](BeaconConfig& c) {
       c.morseText.clear();
       SetTones(c, 1000);
     },
     false,
     {{0, 17}, {216, 200}, {217, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 200); }},
    {"ToneCountNegativeIsEmpty",
     [](BeaconConfig& c) { c.toneCount = -1; },
     false,
     {{0, 27}, {27, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 0); }},
    {"ZeroToneWrittenButEndsListOnReading",
     [](BeaconConfig& c) {
       c.toneCount = 3;
       c.tones[0] = 5;
       c.tones[1] = 0;
       c.tones[2] = 7;
     },
     false,
     {{27, 5}, {28, 0}, {29, 7}, {30, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 1); },
     false,
     false},
};

class Gen1EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Gen1EncodeTest, StoresAndDecodesBack) {
  const EncodeCase& c = GetParam();
  BeaconConfig config;
  c.edit(config);
  Image image;
  image.fill(0xEE);
  EXPECT_EQ(EncodeGen1Image(config, c.noLimit, image), c.truncated);
  ExpectBytes(image, c.bytes);
  EXPECT_EQ(image[1], 16);

  BeaconConfig decoded = Scrambled();
  EXPECT_TRUE(DecodeGen1Image(image, 256, decoded));
  if (c.check) c.check(config, decoded);

  if (c.stable) {
    Image again;
    EncodeGen1Image(decoded, c.noLimit, again);
    ExpectImage(again, image);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, Gen1EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecodeCase {
  const char* name;
  Image image;
  std::function<void(const BeaconConfig&)> check;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

Image ReferenceWith(const ByteList& bytes) {
  Image image = DefaultGen1Image();
  for (auto [offset, value] : bytes) image.at(offset) = static_cast<std::uint8_t>(value);
  return image;
}

const DecodeCase kDecodeCases[] = {
    {"SpeedByteZeroGivesZero", ReferenceWith({{5, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 0); }},
    {"CalibrationWordZeroIsFinite", ReferenceWith({{11, 0}, {12, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.calibration, 3124900.0f); }},
    {"LedIsBitZeroOnly", ReferenceWith({{13, 0xFE}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 0); }},
    {"LedBitZeroAmongOthers", ReferenceWith({{13, 0x03}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 1); }},
    {"TextOffsetFollowed", ReferenceWith({{1, 20}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, "KBEAM "); }},
    {"TextOffsetIntoTheHeader", ReferenceWith({{1, 2}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, "\x19\x0F"); }},
    {"UnterminatedTextStopsAtImageEnd",
     [] {
       Image image = ImageWith({{1, 250}}, 0);
       for (int i = 250; i <= 255; ++i) image[i] = 'Z';
       return image;
     }(),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, "ZZZZZZ");
       EXPECT_EQ(d.toneCount, 0);  // byte 0 points at itself, a zero
     }},
    {"UnterminatedTonesStopAt200",
     [] {
       Image image = ImageWith({{0, 16}, {1, 16}}, 0);
       for (int i = 16; i <= 255; ++i) image[i] = 9;
       return image;
     }(),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.toneCount, 200);
       EXPECT_EQ(d.morseText.size(), 240u);
     }},
    {"ToneOffsetAtLastByte",
     [] {
       Image image = ImageWith({{0, 255}, {1, 16}, {255, 4}}, 0);
       return image;
     }(),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.toneCount, 1);
       EXPECT_EQ(d.tones[0], 4);
       EXPECT_EQ(d.morseText, "");
     }},
    {"AllOnes", ImageWith({}, 0xFF),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, "\xFF");
       EXPECT_EQ(d.toneCount, 1);
       EXPECT_EQ(d.txFrequency, 327.675f);
       EXPECT_EQ(d.speed, 600 / 255);
     }},
};

class Gen1DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Gen1DecodeTest, ReadsBytes) {
  BeaconConfig decoded;
  EXPECT_TRUE(DecodeGen1Image(GetParam().image, 256, decoded));
  GetParam().check(decoded);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Gen1DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkbeam
