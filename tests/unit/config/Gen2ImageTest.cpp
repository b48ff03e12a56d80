// The generation 2/3 layout: its description for the shared codec harness,
// and its own cases: how each field is clamped or reduced on the way in, what
// each byte means on the way out, and the bounds that keep arbitrary images
// and records safe.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <tuple>

#include "ImageCodecHarness.h"
#include "config/BeaconConfig.h"
#include "config/Gen2Image.h"
#include "config/LayoutCapacity.h"

namespace larkbeam::testing {

// Describes the layout shared by generations 2 and 3 for the harness. Byte 245 of every encoded
// image holds 0xA8, and keepUncarried does nothing, so ReferenceRecord yields a default
// BeaconConfig. Text and tones have separate regions, so the tone capacity does not depend on the
// text length.
const Layout kGen2Layout = {
    "Gen2",
    {DeviceGeneration::Gen2, DeviceGeneration::Gen3},
    EncodeGen2Image,
    DecodeGen2Image,
    DefaultGen2Image(),
    {{245, 0xA8}},                              // the constant
    [](BeaconConfig&, const BeaconConfig&) {},  // every field is carried
    kGen2TextCapacity,
    [](int) { return kGen2ToneCapacity; },
};

namespace {

// Frequencies keep the four lowest decimal digits of the rounded kHz value as BCD, low byte first,
// and decode as 140 MHz plus those digits. For example, 433.92 with no limit keeps 3920, stored as
// bytes 0x20 and 0x39, and reads back as 143.920. A value beyond int saturates to 2147483647 kHz
// and keeps 3647. Tone speed is stored divided by 5 and clamped to a byte, so 53 reads back as 50
// and the largest int as 255 * 5 = 1275.
const EncodeCase kEncodeCases[] = {
    // Speed: raised to 3 in the record, 240 / speed stored, at least 8.
    {"SpeedZeroRaisedToThree",
     [](BeaconConfig& c) { c.speed = 0; },
     false,
     {{19, 80}},
     [](const BeaconConfig& e, const BeaconConfig& d) {
       // The encoder writes a speed below 3 back into its record as 3, then stores 240 / 3 = 80 at
       // byte 19.
       EXPECT_EQ(e.speed, 3);
       // Decoding 80 gives 240 / 80 = 3, the same raised value.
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
       // Large speeds are not written back. The record keeps 31, while the byte holds 240 / 31 = 7
       // raised to 8, and decoding gives 240 / 8 = 30. Integer division loses the remainder both
       // ways, so 25 stores 9 and reads back as 240 / 9 = 26.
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
       // At -100 % the divisor 1 + c / 100 is zero, so the word saturates to 0xFFFF. Reading that
       // gives about -69.5 %, not -100. At -200 % the quotient 20000 / -1 rounds half up to -19999
       // and is kept as its low 16 bits, 0xB1E1.
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((20000.0 / 65535 - 1) * 100));
     }},
    {"CalibrationBelowMinusHundredWraps",
     [](BeaconConfig& c) { c.calibration = -200.0f; },
     false,
     {{16, 0xE1}, {17, 0xB1}},
     nullptr},  // -19999 in 16 bits
    {"CalibrationHugeGivesWordZero",
     [](BeaconConfig& c) { c.calibration = 1e30f; },
     false,
     {{16, 0x00}, {17, 0x00}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       // The quotient rounds to word 0, which decodes as if it were word 1: (20000 / 1 - 1) * 100
       // = 1999900. Re-encoding that gives 20000 / (1 + 19999) = 1 rather than 0, which is why the
       // case is not stable.
       EXPECT_EQ(d.calibration, 1999900.0f);  // decoded as word 1, the largest it can express
     },
     false,
     false},
    // Flags: any non-zero counts as on; bit 4 means LED off.
    {"AllFlagsOn",
     [](BeaconConfig& c) {
       // Any non-zero value sets its flag's bit, so 2 and 255 count as on and decode as 1.
       // ledEnabled is stored inverted, so 0 sets bit 4; together these make byte 21 equal 0x9F.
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
       // Text lives at bytes 22..81 with its zero at 82. The 61st character is dropped from the
       // image only: the encoder's record keeps all 61, and encode returns true.
       EXPECT_EQ(e.morseText, LongText(61));
       EXPECT_EQ(d.morseText, LongText(60));
     },
     true},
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
       // Tones occupy bytes 83..243 with their zero at 244, just before the constant at 245. The
       // 161st tone, value 161 from SetTones, lands at 243, and the 162nd is dropped from the
       // image only.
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
     ZeroInsideTones,
     false,
     {{83, 5}, {84, 0}, {85, 7}, {86, 0}},
     [](const BeaconConfig&, const BeaconConfig& d) {
       // The encoder writes all three entries, 5, 0 and 7, but decoding stops at the first zero,
       // so only tone 5 comes back. Re-encoding then writes a single tone, so the case is not
       // stable.
       EXPECT_EQ(d.toneCount, 1);
       EXPECT_EQ(d.tones[0], 5);
     },
     false,
     false},
};

// Bytes laid over the reference image.
Image Over(const ByteList& bytes) { return Overlay(DefaultGen2Image(), bytes); }

// Each image is the reference image with a few bytes changed, to check how decode reads bytes the
// encoder would not write. Time pairs are read as rest + 60 * count with no clamp, so 255, 255
// gives 15555, although encoding stops at 15359 = 59 + 60 * 255. A speed byte of 0 gives 0 instead
// of a division, and 7 gives 240 / 7 = 34.
const DecodeCase kDecodeCases[] = {
    {"SpeedByteZeroGivesZero", Over({{19, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 0); }},
    {"SpeedByteDivides", Over({{19, 7}}), [](const BeaconConfig& d) { EXPECT_EQ(d.speed, 34); }},
    {"UnlockNibblesTakenModuloTen", Over({{14, 0xA0}, {15, 0xFB}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.unlockCode, 5100); }},
    {"FrequencyNibblesAtFaceValue", Over({{10, 0xFF}, {11, 0xFF}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.txFrequency, 156.665f); }},
    {"FrequencyAllZeroIs140", Over({{12, 0x00}, {13, 0x00}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.rxFrequency, 140.0f); }},
    {"TimePairBytesAtFaceValue", Over({{2, 255}, {3, 255}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.tonesDuration, 255 + 60 * 255); }},
    {"CalibrationWordZeroIsFinite", Over({{16, 0}, {17, 0}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d.calibration, 1999900.0f); }},
    {"CalibrationWordLargest", Over({{16, 0xFF}, {17, 0xFF}}),
     [](const BeaconConfig& d) {
       EXPECT_FLOAT_EQ(d.calibration, static_cast<float>((20000.0 / 65535 - 1) * 100));
     }},
    {"LedBitSetMeansOff", Over({{21, 0x10}}),
     [](const BeaconConfig& d) {
       // Bit 4 alone turns the LED off without setting any other flag; autoStart stays 0.
       EXPECT_EQ(d.ledEnabled, 0);
       EXPECT_EQ(d.autoStart, 0);
     }},
    {"UnusedFlagBitsIgnored", Over({{21, 0x60}}),
     [](const BeaconConfig& d) {
       // Bits 5 and 6 belong to no field. With the LED bit clear the LED reads as on, and every
       // other flag stays off.
       EXPECT_EQ(d.ledEnabled, 1);
       EXPECT_EQ(d.randomTones + d.randomSpeed + d.randomMorse + d.autoStart + d.disableRx, 0);
     }},
    {"TailBytesIgnored", Over({{245, 0}, {246, 1}, {255, 0xFF}}),
     [](const BeaconConfig& d) { EXPECT_EQ(d, BeaconConfig{}); }},
    {"UnterminatedTextStopsAtItsField", Over([] {
       // Writes 'Q' over the whole text region, including its terminator byte at 82, so no zero
       // ends the text; the reader stops after 60 characters.
       ByteList b;
       for (int i = 22; i <= 82; ++i) b.emplace_back(i, 'Q');
       return b;
     }()),
     [](const BeaconConfig& d) { EXPECT_EQ(d.morseText, std::string(60, 'Q')); }},
    {"UnterminatedTonesStopAtTheirField", Over([] {
       // Fills the tone region, its terminator at 244, the constant at 245 and the tail with 3, so
       // only the 161-entry limit ends the list.
       ByteList b;
       for (int i = 83; i <= 255; ++i) b.emplace_back(i, 3);
       return b;
     }()),
     [](const BeaconConfig& d) {
       EXPECT_EQ(d.toneCount, 161);
       EXPECT_EQ(d.tones[160], 3);
       EXPECT_EQ(d.tones[161], 0);  // untouched beyond the list
     }},
    {"EmptyTextAndTones", Over({{22, 0}, {83, 0}}),
     [](const BeaconConfig& d) {
       // A zero at the first byte of either region gives an empty text and no tones.
       EXPECT_EQ(d.morseText, "");
       EXPECT_EQ(d.toneCount, 0);
     }},
    {"AllOnesImageStaysInBounds", ImageWith({}, 0xFF),
     [](const BeaconConfig& d) {
       // With every byte 0xFF each field still stays bounded. Text and tones reach their limits,
       // and speed is 240 / 255 = 0. Each unlock nibble 15 reads as 15 mod 10 = 5, which is why
       // the encoder stores a 0 digit as 0xA: 1020 becomes 0x2A, 0x1A.
       EXPECT_EQ(d.morseText.size(), 60u);
       EXPECT_EQ(d.toneCount, 161);
       EXPECT_EQ(d.speed, 240 / 255);
       EXPECT_EQ(d.unlockCode, 5555);
     }},
};

}  // namespace

// Pairs this layout with each case; CaseName names every test after its case. The shared test
// encodes, checks the listed and fixed bytes, decodes, and re-encodes stable cases.
INSTANTIATE_TEST_SUITE_P(Gen2, ImageEncodeTest,
                         ::testing::Combine(::testing::Values(&kGen2Layout),
                                            ::testing::ValuesIn(kEncodeCases)),
                         CaseName{});
// Runs each decode case on this layout through the shared decode test.
INSTANTIATE_TEST_SUITE_P(Gen2, ImageDecodeTest,
                         ::testing::Combine(::testing::Values(&kGen2Layout),
                                            ::testing::ValuesIn(kDecodeCases)),
                         CaseName{});

}  // namespace larkbeam::testing
