// The generation 1 layout: its description for the shared codec harness, and
// its own cases: the 16-bit fields and their clamps, the text and tone list
// sharing bytes 16..255, and the bounds that keep offsets pointing anywhere
// inside the image.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ImageCodecHarness.h"
#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"
#include "config/LayoutCapacity.h"

namespace larkbeam::testing {

// Describes generation 1 to the shared codec harness: the encoder and decoder, the default image,
// byte 1 (the text's offset, always 16), how an expected record is adjusted, and the text and tone
// capacities.
const Layout kGen1Layout = {
    "Gen1",
    {DeviceGeneration::Gen1},
    EncodeGen1Image,
    DecodeGen1Image,
    DefaultGen1Image(),
    {{1, 16}},  // the text's offset
    [](BeaconConfig& expected, const BeaconConfig& before) {
      // The layout has no place for these nine fields, so a round trip leaves them as they were
      // before encoding; they are the same fields LayoutModel marks as absent from the first
      // generation.
      expected.rxFrequency = before.rxFrequency;
      expected.randomTones = before.randomTones;
      expected.randomSpeed = before.randomSpeed;
      expected.randomMorse = before.randomMorse;
      expected.autoStart = before.autoStart;
      expected.disableRx = before.disableRx;
      expected.unlockCode = before.unlockCode;
      expected.initialDelay = before.initialDelay;
      expected.totalRuntime = before.totalRuntime;
    },
    kGen1TextCapacity,
    [](int textLength) {
      // Text and tones share bytes 16 to 255, each followed by a zero byte, which leaves 238
      // entries between them: a 38-character text leaves room for 200 tones, 39 for 199, and 238
      // or more for none.
      return textLength < kGen1SharedCapacity ? kGen1SharedCapacity - textLength : 0;
    },
};

namespace {

// Each case edits a default record, sets the no-limit switch, lists offsets with the byte expected
// at each, and may check the record as the encoder leaves it (e) and the record read back (d).
// Worked bytes: tone speed 51 stores 25 and reads back 50, and -3 / 2 truncates to -1 before
// clamping to 0; loop time 300 is 0x012C, low byte first; 144.0 MHz is 28800 steps of 5 kHz,
// 0x7080; 433.92 MHz is 86784 steps, 0x15300, whose low 16 bits, 0x5300, read back as 106.24 MHz.
const EncodeCase kEncodeCases[] = {
    // Speed: raised to 3 in the record, 600 / speed clamped to 3..85.
    {"SpeedZeroRaisedToThree",
     [](BeaconConfig& c) { c.speed = 0; },
     false,
     {{5, 85}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       // The record's speed is first raised to at least 3, and then 600 / speed is clamped to
       // 3..85: 0 becomes 3, giving 200, clamped to 85, which reads back as 600 / 85 = 7; 201
       // gives 2, raised to 3, which reads back as 200; 45 gives 13, which reads back as 46.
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
       // -52.4 % gives 31250 / 0.476 ≈ 65651, which wraps to 65651 - 65536 = 115, so reading back
       // gives about 27074 % instead.
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((31250.0 / 115 - 1) * 100));
     }},
    {"CalibrationMinusHundredGivesLargestWord",
     [](BeaconConfig& c) { c.calibration = -100.0f; },
     false,
     {{11, 0xFF}, {12, 0xFF}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       // The divisor 1 + (-100 / 100) is 0 and the word comes out as 0xFFFF, which reads back as
       // about -52.3 %, not -100.
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((31250.0 / 65535 - 1) * 100));
     }},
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
    {"EmptyTextPutsTonesAt17",
     [](BeaconConfig& c) { c.morseText.clear(); },
     false,
     {{0, 17}, {1, 16}, {16, 0}, {17, 0x01}, {80, 0x17}, {81, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       // With no text, byte 16 holds only the zero, so the tones start at 17: the 64 default tones
       // fill bytes 17 to 80, and the zero at 81 ends them.
       EXPECT_EQ(d.morseText, "");
       EXPECT_EQ(d.toneCount, 64);
     }},
    {"Text38With200TonesFitsExactly",
     [](BeaconConfig& c) {
       // 38 characters fill bytes 16 to 53, with their zero at 54; tones at 55 to 254 make exactly
       // 200 entries, and byte 255 ends them.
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
       // One more character moves the tones to 56, which leaves room for 199 entries; the record
       // keeps its count of 200 while the image holds 199.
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
       // 238 characters reach byte 253, with their zero at 254, so byte 0 points at byte 255, a
       // zero, and the tone list is empty.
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
       // 239 characters run to byte 254 and their zero is the last byte, so byte 0 points at that
       // same zero and there are no tones.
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
       // 240 characters are cut to 239 and written as in the case before, while the record keeps
       // all 240.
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
    {"ToneCountBeyondArrayStopsAt200",
     [](BeaconConfig& c) {
       // With no text the tones start at 17; a count of 1000 is held to the 200-entry array, so
       // the tones run to byte 216 with the zero at 217.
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
     ZeroInsideTones,
     false,
     {{27, 5}, {28, 0}, {29, 7}, {30, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) { EXPECT_EQ(d.toneCount, 1); },
     false,
     false},
};

// Each case decodes a whole image, mostly the default with a few bytes overlaid. Offsets are
// followed wherever they point: 20 starts four bytes into " LARKBEAM " and gives "KBEAM ", and 2
// reads header bytes 2 and 3 up to the zero at 4. A calibration word of 0 reads as 3124900, which
// is (31250 / 1 - 1) × 100.
const DecodeCase kDecodeCases[] = {
    {"SpeedByteZeroGivesZero", Overlay(DefaultGen1Image(), {{5, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 0); }},
    {"CalibrationWordZeroIsFinite", Overlay(DefaultGen1Image(), {{11, 0}, {12, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.calibration, 3124900.0f); }},
    {"LedIsBitZeroOnly", Overlay(DefaultGen1Image(), {{13, 0xFE}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 0); }},
    {"LedBitZeroAmongOthers", Overlay(DefaultGen1Image(), {{13, 0x03}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.ledEnabled, 1); }},
    {"TextOffsetFollowed", Overlay(DefaultGen1Image(), {{1, 20}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, "KBEAM "); }},
    {"TextOffsetIntoTheHeader", Overlay(DefaultGen1Image(), {{1, 2}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, "\x19\x0F"); }},
    {"UnterminatedTextStopsAtImageEnd",
     [] {
       // Byte 1 sends the text to 250, and bytes 250 to 255 are all 'Z' with no zero after them,
       // so the scan stops at the end of the image after six characters.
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
       // Both offsets point at 16 and every byte from there on is 9, so the text runs all 240
       // bytes to the end while the tones stop at 200 entries.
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
       // The tone list starts at the last byte, so only the single entry 4 is read before the
       // image ends; byte 16 is 0, which gives an empty text.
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
       // With every byte 0xFF, both offsets are 255: the text is that one byte, the tone list
       // holds one entry, the step word is 65535 × 5 kHz = 327.675 MHz, and the speed is 600 / 255
       // = 2.
       EXPECT_EQ(d.morseText, "\xFF");
       EXPECT_EQ(d.toneCount, 1);
       EXPECT_EQ(d.txFrequency, 327.675f);
       EXPECT_EQ(d.speed, 600 / 255);
     }},
};

}  // namespace

// Runs every encode case against this layout through the harness's parameterised test, with
// CaseName supplying each instance's name.
INSTANTIATE_TEST_SUITE_P(Gen1, ImageEncodeTest,
                         ::testing::Combine(::testing::Values(&kGen1Layout),
                                            ::testing::ValuesIn(kEncodeCases)),
                         CaseName{});
INSTANTIATE_TEST_SUITE_P(Gen1, ImageDecodeTest,
                         ::testing::Combine(::testing::Values(&kGen1Layout),
                                            ::testing::ValuesIn(kDecodeCases)),
                         CaseName{});

}  // namespace larkbeam::testing
