// The generation 2/3 image: the factory-default image byte for byte, how each
// field is clamped or reduced on the way in, what each byte means on the way
// out, and the bounds that keep arbitrary images and records safe.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "CodecTestSupport.h"
#include "config/BeaconConfig.h"
#include "config/Gen2Image.h"

namespace larkbeam {
namespace {

using testing::ByteList;
using testing::DefaultGen2Image;
using testing::ExpectBytes;
using testing::ExpectImage;
using testing::ImageWith;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Unlike the defaults in every field (with a tone speed of its own).
BeaconConfig Scrambled() {
  BeaconConfig c = testing::ScrambledRecord();
  c.toneSpeed = 95;
  return c;
}

TEST(Gen2ImageTest, FactoryDefaultsEncodeToTheReferenceImage) {
  BeaconConfig config;
  Image image;
  image.fill(0xEE);  // every byte must be overwritten
  EXPECT_FALSE(EncodeGen2Image(config, false, image));
  ExpectImage(image, DefaultGen2Image());
  EXPECT_EQ(config, BeaconConfig{});
}

TEST(Gen2ImageTest, ReferenceImageDecodesToEveryDefault) {
  BeaconConfig config = Scrambled();
  EXPECT_TRUE(DecodeGen2Image(DefaultGen2Image(), 256, config));
  EXPECT_EQ(config, BeaconConfig{});
  EXPECT_EQ(static_cast<double>(config.txFrequency), 146.56500244140625);
}

class Gen2LengthTest : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(Gen2LengthTest, AnyLengthButAWholeImageIsRejected) {
  BeaconConfig config = Scrambled();
  EXPECT_FALSE(DecodeGen2Image(DefaultGen2Image(), GetParam(), config));
  EXPECT_EQ(config, Scrambled());
}

INSTANTIATE_TEST_SUITE_P(Lengths, Gen2LengthTest, ::testing::Values(0, 1, 255, 257, 264, -1));

// One field set on the defaults, the bytes it must give, and what decoding
// those bytes must give back.
struct EncodeCase {
  const char* name;
  std::function<void(BeaconConfig&)> edit;
  bool noLimit;
  ByteList bytes;
  // Checks the record after encoding and the record decoded from the image.
  std::function<void(const BeaconConfig& encoded, const BeaconConfig& decoded)> check;
  bool truncated = false;
  // Decoding and encoding again gives the same image.
  bool stable = true;
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

std::string LongText(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

void SetTones(BeaconConfig& c, int count) {
  for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(1 + i % 250);
  c.toneCount = count;
}

const EncodeCase kEncodeCases[] = {
    // Speed: raised to 3 in the record, 240 / speed stored, at least 8.
    {"SpeedZeroRaisedToThree",
     [](BeaconConfig& c) { c.speed = 0; },
     false,
     {{19, 80}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.speed, 3);
       EXPECT_EQ(d.speed, 3);
     }},
    {"SpeedTwoRaisedToThree",
     [](BeaconConfig& c) { c.speed = 2; },
     false,
     {{19, 80}},
     [](const BeaconConfig& e, const BeaconConfig&) { EXPECT_EQ(e.speed, 3); }},
    {"SpeedMostNegative", [](BeaconConfig& c) { c.speed = kIntMin; }, false, {{19, 80}}, nullptr},
    {"SpeedAboveThirtyStoredAsEight",
     [](BeaconConfig& c) { c.speed = 31; },
     false,
     {{19, 8}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.speed, 31);
       EXPECT_EQ(d.speed, 30);
     }},
    {"SpeedLargest", [](BeaconConfig& c) { c.speed = kIntMax; }, false, {{19, 8}}, nullptr},
    {"SpeedTwentyFiveComesBackAsTwentySix",
     [](BeaconConfig& c) { c.speed = 25; },
     false,
     {{19, 9}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.speed, 26); }},
    // Tone and tone speed: clamped to a byte.
    {"ToneNegative", [](BeaconConfig& c) { c.tone = -1; }, false, {{20, 0}}, nullptr},
    {"ToneAboveByte",
     [](BeaconConfig& c) { c.tone = 300; },
     false,
     {{20, 255}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.tone, 255); }},
    {"ToneSpeedRoundsDown",
     [](BeaconConfig& c) { c.toneSpeed = 53; },
     false,
     {{18, 10}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneSpeed, 50); }},
    {"ToneSpeedNegative",
     [](BeaconConfig& c) { c.toneSpeed = -7; },
     false,
     {{18, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneSpeed, 0); }},
    {"ToneSpeedAboveByte",
     [](BeaconConfig& c) { c.toneSpeed = kIntMax; },
     false,
     {{18, 255}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneSpeed, 1275); }},
    // Time pairs: clamped to 0..15359, then seconds (or minutes) and the rest.
    {"TonesDurationAtLimit",
     [](BeaconConfig& c) { c.tonesDuration = 15360; },
     false,
     {{2, 59}, {3, 255}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.tonesDuration, 15359); }},
    {"TimeNegative",
     [](BeaconConfig& c) { c.loopTime = -5; },
     false,
     {{4, 0}, {5, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.loopTime, 0); }},
    {"PreTonesDelaySplit",
     [](BeaconConfig& c) { c.preTonesDelay = 125; },
     false,
     {{0, 5}, {1, 2}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.preTonesDelay, 125); }},
    {"InitialDelaySplit",
     [](BeaconConfig& c) { c.initialDelay = 61; },
     false,
     {{6, 1}, {7, 1}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.initialDelay, 61); }},
    {"TotalRuntimeTenHours",
     [](BeaconConfig& c) { c.totalRuntime = 600; },
     false,
     {{8, 0}, {9, 10}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.totalRuntime, 600); }},
    // Transmit frequency: limited to 144..148 unless the no-limit flag is set.
    {"TxBandLowerEdgeKept",
     [](BeaconConfig& c) { c.txFrequency = 144.0f; },
     false,
     {{10, 0x00}, {11, 0x40}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 144.0f); }},
    {"TxBandUpperEdgeKept",
     [](BeaconConfig& c) { c.txFrequency = 148.0f; },
     false,
     {{10, 0x00}, {11, 0x80}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 148.0f); }},
    {"TxBelowBandReplaced",
     [](BeaconConfig& c) { c.txFrequency = 143.999f; },
     false,
     {{10, 0x65}, {11, 0x65}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.txFrequency, 143.999f);  // the record keeps what was typed
       EXPECT_EQ(d.txFrequency, kDefaultFrequency);
     }},
    {"TxAboveBandReplaced",
     [](BeaconConfig& c) { c.txFrequency = 148.001f; },
     false,
     {{10, 0x65}, {11, 0x65}},
     nullptr},
    {"TxNaNReplaced",
     [](BeaconConfig& c) { c.txFrequency = kNaN; },
     false,
     {{10, 0x65}, {11, 0x65}},
     nullptr},
    {"TxNoLimitKeepsLowDigits",
     [](BeaconConfig& c) { c.txFrequency = 433.92f; },
     true,
     {{10, 0x20}, {11, 0x39}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 143.920f); }},
    {"TxNoLimitNegativeStoredAsZero",
     [](BeaconConfig& c) { c.txFrequency = -146.565f; },
     true,
     {{10, 0x00}, {11, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 140.0f); }},
    {"TxNoLimitNaNStoredAsZero",
     [](BeaconConfig& c) { c.txFrequency = kNaN; },
     true,
     {{10, 0x00}, {11, 0x00}},
     nullptr},
    {"TxNoLimitBeyondIntegerSaturates",
     [](BeaconConfig& c) { c.txFrequency = 1e30f; },
     true,
     {{10, 0x47}, {11, 0x36}},  // 2147483647 kHz keeps 3647
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 143.647f); }},
    {"TxNoLimitInfinity",
     [](BeaconConfig& c) { c.txFrequency = std::numeric_limits<float>::infinity(); },
     true,
     {{10, 0x47}, {11, 0x36}},
     nullptr},
    // Receive frequency: never limited.
    {"RxOutsideBandNotLimited",
     [](BeaconConfig& c) { c.rxFrequency = 150.0f; },
     false,
     {{12, 0x00}, {13, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.rxFrequency, 140.0f); }},
    {"RxNegativeStoredAsZero",
     [](BeaconConfig& c) { c.rxFrequency = -1.0f; },
     false,
     {{12, 0x00}, {13, 0x00}},
     nullptr},
    {"RxRoundsToNearestKilohertz",
     [](BeaconConfig& c) { c.rxFrequency = 145.1234f; },
     false,
     {{12, 0x23}, {13, 0x51}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.rxFrequency, 145.123f); }},
    // Unlock code: four lowest digits, 0 stored as 10, negatives as 0000.
    {"UnlockZeroDigitsStoredAsTen",
     [](BeaconConfig& c) { c.unlockCode = 0; },
     false,
     {{14, 0xAA}, {15, 0xAA}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 0); }},
    {"UnlockMixedDigits",
     [](BeaconConfig& c) { c.unlockCode = 1020; },
     false,
     {{14, 0x2A}, {15, 0x1A}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 1020); }},
    {"UnlockKeepsFourLowestDigits",
     [](BeaconConfig& c) { c.unlockCode = 12345; },
     false,
     {{14, 0x45}, {15, 0x23}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 2345); }},
    {"UnlockNegativeStoredAsZero",
     [](BeaconConfig& c) { c.unlockCode = -6952; },
     false,
     {{14, 0xAA}, {15, 0xAA}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 0); }},
    {"UnlockMostNegative",
     [](BeaconConfig& c) { c.unlockCode = kIntMin; },
     false,
     {{14, 0xAA}, {15, 0xAA}},
     nullptr},
    // Calibration word: 20000 / (1 + c / 100), low 16 bits.
    {"CalibrationPlusHundred",
     [](BeaconConfig& c) { c.calibration = 100.0f; },
     false,
     {{16, 0x10}, {17, 0x27}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.calibration, 100.0f); }},
    {"CalibrationMinusFifty",
     [](BeaconConfig& c) { c.calibration = -50.0f; },
     false,
     {{16, 0x40}, {17, 0x9C}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.calibration, -50.0f); }},
    {"CalibrationMinusHundredGivesLargestWord",
     [](BeaconConfig& c) { c.calibration = -100.0f; },
     false,
     {{16, 0xFF}, {17, 0xFF}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((20000.0 / 65535 - 1) * 100));
     }},
    {"CalibrationBelowMinusHundredWraps",
     [](BeaconConfig& c) { c.calibration = -200.0f; },
     false,
     {{16, 0xE1}, {17, 0xB1}},
     nullptr},  // -19999 in 16 bits
    {"CalibrationNaNIsNominal",
     [](BeaconConfig& c) { c.calibration = kNaN; },
     false,
     {{16, 0x20}, {17, 0x4E}},
     nullptr},
    {"CalibrationHugeGivesWordZero",
     [](BeaconConfig& c) { c.calibration = 1e30f; },
     false,
     {{16, 0x00}, {17, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.calibration, 1999900.0f);  // decoded as word 1, the largest it can express
     },
     false,
     false},
    // Flags: any non-zero counts as on; bit 4 means LED off.
    {"AllFlagsOn",
     [](BeaconConfig& c) {
       c.randomTones = 1;
       c.randomSpeed = 2;
       c.randomMorse = 1;
       c.autoStart = 255;
       c.disableRx = 1;
       c.ledEnabled = 0;
     },
     false,
     {{21, 0x9F}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.randomTones, 1);
       EXPECT_EQ(d.randomSpeed, 1);
       EXPECT_EQ(d.randomMorse, 1);
       EXPECT_EQ(d.autoStart, 1);
       EXPECT_EQ(d.disableRx, 1);
       EXPECT_EQ(d.ledEnabled, 0);
     }},
    {"LedAnyNonZeroIsOn",
     [](BeaconConfig& c) { c.ledEnabled = 7; },
     false,
     {{21, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 1); }},
    // Morse text: at most 60 characters at 22..81, its zero at most at 82.
    {"TextOfSixtyFits",
     [](BeaconConfig& c) { c.morseText = LongText(60); },
     false,
     {{81, 'H'}, {82, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.morseText, LongText(60)); }},
    {"TextOfSixtyOneCut",
     [](BeaconConfig& c) { c.morseText = LongText(61); },
     false,
     {{81, 'H'}, {82, 0}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.morseText, LongText(61));
       EXPECT_EQ(d.morseText, LongText(60));
     },
     true},
    {"TextEndsAtZeroCharacter",
     [](BeaconConfig& c) { c.morseText = std::string("AB\0CD", 5); },
     false,
     {{22, 'A'}, {23, 'B'}, {24, 0}, {25, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.morseText, "AB"); }},
    {"TextEmpty",
     [](BeaconConfig& c) { c.morseText.clear(); },
     false,
     {{22, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.morseText, ""); }},
    {"TextHighCharactersCopied",
     [](BeaconConfig& c) { c.morseText = "\xE9z"; },
     false,
     {{22, 0xE9}, {23, 'z'}, {24, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.morseText, "\xE9z"); }},
    // Tones: at most 161 entries at 83..243, their zero at most at 244.
    {"TonesOf161Fit",
     [](BeaconConfig& c) { SetTones(c, 161); },
     false,
     {{243, 161}, {244, 0}, {245, 0xA8}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 161); }},
    {"TonesOf162Cut",
     [](BeaconConfig& c) { SetTones(c, 162); },
     false,
     {{243, 161}, {244, 0}, {245, 0xA8}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       EXPECT_EQ(e.toneCount, 162);
       EXPECT_EQ(d.toneCount, 161);
     },
     true},
    {"ToneCountBeyondArrayCut",
     [](BeaconConfig& c) { SetTones(c, 1000); },
     false,
     {{243, 161}, {244, 0}},
     nullptr,
     true},
    {"ToneCountNegativeIsEmpty",
     [](BeaconConfig& c) { c.toneCount = -5; },
     false,
     {{83, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 0); }},
    {"ZeroToneWrittenButEndsListOnReading",
     [](BeaconConfig& c) {
       c.toneCount = 3;
       c.tones[0] = 5;
       c.tones[1] = 0;
       c.tones[2] = 7;
     },
     false,
     {{83, 5}, {84, 0}, {85, 7}, {86, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       EXPECT_EQ(d.toneCount, 1);
       EXPECT_EQ(d.tones[0], 5);
     },
     false,
     false},
};

class Gen2EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Gen2EncodeTest, StoresAndDecodesBack) {
  const EncodeCase& c = GetParam();
  BeaconConfig config;
  c.edit(config);
  Image image;
  image.fill(0xEE);
  EXPECT_EQ(EncodeGen2Image(config, c.noLimit, image), c.truncated);
  ExpectBytes(image, c.bytes);
  EXPECT_EQ(image[245], 0xA8);

  BeaconConfig decoded = Scrambled();
  EXPECT_TRUE(DecodeGen2Image(image, 256, decoded));
  if (c.check) c.check(config, decoded);

  if (c.stable) {
    Image again;
    EncodeGen2Image(decoded, c.noLimit, again);
    ExpectImage(again, image);
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, Gen2EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes laid over the reference image, and what decoding must make of them.
struct DecodeCase {
  const char* name;
  ByteList bytes;
  std::function<void(const BeaconConfig&)> check;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

const DecodeCase kDecodeCases[] = {
    {"SpeedByteZeroGivesZero", {{19, 0}}, [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 0); }},
    {"SpeedByteDivides", {{19, 7}}, [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 34); }},
    {"UnlockNibblesTakenModuloTen",
     {{14, 0xA0}, {15, 0xFB}},
     [](const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 5100); }},
    {"FrequencyNibblesAtFaceValue",
     {{10, 0xFF}, {11, 0xFF}},
     [](const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 156.665f); }},
    {"FrequencyAllZeroIs140",
     {{12, 0x00}, {13, 0x00}},
     [](const BeaconConfig& d) { EXPECT_EQ(d.rxFrequency, 140.0f); }},
    {"TimePairBytesAtFaceValue",
     {{2, 255}, {3, 255}},
     [](const BeaconConfig& d) { EXPECT_EQ(d.tonesDuration, 255 + 60 * 255); }},
    {"CalibrationWordZeroIsFinite",
     {{16, 0}, {17, 0}},
     [](const BeaconConfig& d) { EXPECT_EQ(d.calibration, 1999900.0f); }},
    {"CalibrationWordLargest",
     {{16, 0xFF}, {17, 0xFF}},
     [](const BeaconConfig& d) {
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((20000.0 / 65535 - 1) * 100));
     }},
    {"LedBitSetMeansOff",
     {{21, 0x10}},
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.ledEnabled, 0);
       EXPECT_EQ(d.autoStart, 0);
     }},
    {"UnusedFlagBitsIgnored",
     {{21, 0x60}},
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.ledEnabled, 1);
       EXPECT_EQ(d.randomTones + d.randomSpeed + d.randomMorse + d.autoStart + d.disableRx, 0);
     }},
    {"TailBytesIgnored",
     {{245, 0}, {246, 1}, {255, 0xFF}},
     [](const BeaconConfig& d) { EXPECT_EQ(d, BeaconConfig{}); }},
    {"UnterminatedTextStopsAtItsField",
     [] {
       ByteList b;
       for (int i = 22; i <= 82; ++i) b.emplace_back(i, 'Q');
       return b;
     }(),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, std::string(60, 'Q')); }},
    {"UnterminatedTonesStopAtTheirField",
     [] {
       ByteList b;
       for (int i = 83; i <= 255; ++i) b.emplace_back(i, 3);
       return b;
     }(),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.toneCount, 161);
       EXPECT_EQ(d.tones[160], 3);
       EXPECT_EQ(d.tones[161], 0);  // untouched beyond the list
     }},
    {"EmptyTextAndTones",
     {{22, 0}, {83, 0}},
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.morseText, "");
       EXPECT_EQ(d.toneCount, 0);
     }},
};

class Gen2DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Gen2DecodeTest, ReadsBytes) {
  Image image = DefaultGen2Image();
  for (auto [offset, value] : GetParam().bytes) image.at(offset) = static_cast<std::uint8_t>(value);
  BeaconConfig decoded;
  EXPECT_TRUE(DecodeGen2Image(image, 256, decoded));
  GetParam().check(decoded);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Gen2DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gen2ImageTest, AllOnesImageStaysInBounds) {
  BeaconConfig decoded;
  DecodeGen2Image(ImageWith({}, 0xFF), 256, decoded);
  EXPECT_EQ(decoded.morseText.size(), 60u);
  EXPECT_EQ(decoded.toneCount, 161);
  EXPECT_EQ(decoded.speed, 240 / 255);
  EXPECT_EQ(decoded.unlockCode, 5555);
}

}  // namespace
}  // namespace larkbeam
