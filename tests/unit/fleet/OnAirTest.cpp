// The on-air model: Morse lengths by standard timing (worked out here by
// hand from the signs, not from the code's table), each beacon's windows on
// air from its fields, and the record as a beacon of each generation holds it.
#include <gtest/gtest.h>

#include "fleet/MorseTiming.h"
#include "fleet/OnAir.h"

namespace larkbeam::fleet {
namespace {

constexpr OnAirTime kMs = 1000;

TEST(MorseTimingTest, TextsLastTheirStandardUnits) {
  const struct {
    const char* text;
    std::int64_t units;
    bool unknown;
  } cases[] = {
      // P 11 + A 5 + R 7 + I 3 + S 5, four letter gaps, a word gap.
      {"PARIS ", 50, false},
      {"PARIS", 43, false},
      {"paris ", 50, false},
      {" PARIS ", 57, false},       // a gap before the text as well
      {"PARIS \t\xA0", 50, false},  // every blank, a run of them one gap
      {"MO E", 29, false},          // M 7 + 3 + O 11 + word gap 7 + E 1
      {"SOS", 27, false},           // 5 + 3 + 11 + 3 + 5
      {"73", 29, false},            // --... 13 + 3 + ...-- 13
      {"?", 15, false},             // ..--..
      {"\xC4", 11, false},          // Ä: .-.-
      {"\xE4", 11, false},          // ä sounds as Ä
      {"A~B", 17, true},            // ~ has no sign: A 5 + 3 + B 9
      {"~", 0, true},
      {"", 0, false},
      {"   ", 0, false},  // blanks alone send nothing
  };
  for (const auto& c : cases) {
    const MorseLength length = MorseUnits(c.text);
    EXPECT_EQ(length.units, c.units) << '"' << c.text << '"';
    EXPECT_EQ(length.unknownCharacter, c.unknown) << '"' << c.text << '"';
  }
}

TEST(MorseTimingTest, ADotIsOnePointTwoSecondsOverTheSpeed) {
  const struct {
    std::int32_t wpm;
    OnAirTime word;  // "PARIS ": 50 dots
  } cases[] = {
      {12, 5000 * kMs},
      {20, 3000 * kMs},
      {5, 12000 * kMs},
      {7, 8571450},  // 171.429 ms a dot, to the microsecond
  };
  for (const auto& c : cases)
    EXPECT_EQ(MorseUnits("PARIS ").units * MorseDotMicros(c.wpm), c.word) << c.wpm << " WPM";
}

BeaconConfig Record(std::int32_t initialDelay, std::int32_t loopTime, std::int32_t preTones,
                    std::int32_t tones, const char* text, std::int32_t speed,
                    std::int32_t runtime = 0) {
  BeaconConfig config;
  config.initialDelay = initialDelay;
  config.loopTime = loopTime;
  config.preTonesDelay = preTones;
  config.tonesDuration = tones;
  config.morseText = text;
  config.speed = speed;
  config.totalRuntime = runtime;
  return config;
}

struct Expected {
  double start, end;  // seconds
  OnAirKind kind;
};

void ExpectWindows(const std::vector<OnAirWindow>& windows, const std::vector<Expected>& expected) {
  ASSERT_EQ(windows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(windows[i].start, static_cast<OnAirTime>(expected[i].start * kOnAirSecond)) << i;
    EXPECT_EQ(windows[i].end, static_cast<OnAirTime>(expected[i].end * kOnAirSecond)) << i;
    EXPECT_EQ(windows[i].kind, expected[i].kind) << i;
  }
}

constexpr auto T = OnAirKind::Tones;
constexpr auto M = OnAirKind::Morse;

TEST(OnAirTest, EachLoopSendsTonesThenMorseAfterTheInitialDelayUntilTheRuntimeEnds) {
  // "PARIS " at 12 WPM: 5 s. Loops at 2:00, 3:00 and 4:00; the runtime of 3
  // minutes counts from the end of the delay, so 5:00 sends nothing.
  const OnAirTimings timings = ReadOnAir(Record(2, 60, 5, 10, "PARIS ", 12, 3));
  EXPECT_EQ(timings.Transmission(), 20 * kOnAirSecond);
  ExpectWindows(
      OnAirWindows(timings, 10 * kOnAirMinute),
      {{125, 135, T}, {135, 140, M}, {185, 195, T}, {195, 200, M}, {245, 255, T}, {255, 260, M}});
  // The horizon cuts a window it falls in and drops the ones after it.
  ExpectWindows(OnAirWindows(timings, 190 * kOnAirSecond),
                {{125, 135, T}, {135, 140, M}, {185, 190, T}});
  // No runtime: no end before the horizon.
  EXPECT_EQ(OnAirWindows(ReadOnAir(Record(0, 60, 0, 10, "E", 12)), kOnAirMinute * 60).size(), 120u);
}

TEST(OnAirTest, ATransmissionLongerThanItsLoopIsCutByTheNextLoop) {
  // Tones 15 s in a loop of 10 s: the next loop begins mid-tones, and the
  // Morse never gets its turn.
  const OnAirTimings cut = ReadOnAir(Record(0, 10, 0, 15, "E", 12));
  EXPECT_TRUE(cut.LoopCutsTransmission());
  ExpectWindows(OnAirWindows(cut, 25 * kOnAirSecond), {{0, 10, T}, {10, 20, T}, {20, 25, T}});
  // Tones 8 s and Morse 5 s in a loop of 10 s: the Morse is cut at 10 s.
  ExpectWindows(OnAirWindows(ReadOnAir(Record(0, 10, 0, 8, "PARIS ", 12)), 10 * kOnAirSecond),
                {{0, 8, T}, {8, 10, M}});
  // A Loop Time of 0: each loop follows the last at once.
  const OnAirTimings endless = ReadOnAir(Record(0, 0, 1, 4, "PARIS ", 12));
  EXPECT_FALSE(endless.LoopCutsTransmission());
  ExpectWindows(OnAirWindows(endless, 20 * kOnAirSecond),
                {{1, 5, T}, {5, 10, M}, {11, 15, T}, {15, 20, M}});
  // Nothing to send and no loop time: nothing on air, and an end.
  EXPECT_TRUE(OnAirWindows(ReadOnAir(Record(0, 0, 0, 0, " ", 12)), kOnAirMinute).empty());
}

TEST(OnAirTest, RandomOptionsMakeTheirWindowsEstimates) {
  const struct {
    std::uint8_t BeaconConfig::*option;
    const char* text;
    bool tones, morse;
  } cases[] = {
      {&BeaconConfig::randomSpeed, "E", false, true},
      {&BeaconConfig::randomMorse, "E", false, true},
      {&BeaconConfig::randomTones, "E", true, false},
      {nullptr, "E~", false, true},  // a character without a sign
      {nullptr, "E", false, false},
  };
  for (const auto& c : cases) {
    BeaconConfig config = Record(0, 60, 0, 10, c.text, 12);
    if (c.option) config.*c.option = 1;
    const std::vector<OnAirWindow> windows = OnAirWindows(ReadOnAir(config), kOnAirMinute);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].estimate, c.tones) << c.text;
    EXPECT_EQ(windows[1].estimate, c.morse) << c.text;
  }
}

TEST(OnAirTest, TheModelReadsWhatEachGenerationHolds) {
  BeaconConfig config = Record(3, 90, 2, 10, " MOE ", 25, 30);
  config.randomSpeed = 1;
  config.txFrequency = 150.0f;  // outside the band: stored as 146.565 MHz

  // Generation 1 has no Initial Delay, Total Runtime or random options: it
  // starts at once and never ends, at the speed its image holds (600 / 24 = 25).
  const BeaconConfig gen1 = OnAirRecord(config, DeviceGeneration::Gen1, false);
  EXPECT_EQ(gen1.initialDelay, 0);
  EXPECT_EQ(gen1.totalRuntime, 0);
  EXPECT_EQ(gen1.randomSpeed, 0);
  EXPECT_EQ(gen1.loopTime, 90);
  EXPECT_EQ(gen1.speed, 25);
  EXPECT_EQ(gen1.txFrequency, 146.565f);

  // Generation 2 keeps them; its image holds the speed as 240 / 9 = 26.
  const BeaconConfig gen2 = OnAirRecord(config, DeviceGeneration::Gen2, false);
  EXPECT_EQ(gen2.initialDelay, 3);
  EXPECT_EQ(gen2.totalRuntime, 30);
  EXPECT_EQ(gen2.randomSpeed, 1);
  EXPECT_EQ(gen2.speed, 26);

  // Not identified yet: the record as given, with what every layout does.
  config.speed = 0;
  const BeaconConfig unknown = OnAirRecord(config, DeviceGeneration::None, true);
  EXPECT_EQ(unknown.initialDelay, 3);
  EXPECT_EQ(unknown.speed, 3);
  EXPECT_EQ(unknown.txFrequency, 150.0f);  // no limit
}

// The windows a picture draws at a column's resolution: neighbours closer
// than a column join when of one kind, and, where kinds may join, when one
// of them is too narrow to show its shade; apart, or wide and of two kinds,
// they stay as they are.
TEST(OnAirTest, DrawnWindowsJoinWhatAColumnCannotTellApart) {
  const auto w = [](OnAirTime start, OnAirTime end, OnAirKind kind, bool estimate = false) {
    return OnAirWindow{start, end, kind, estimate};
  };
  const OnAirKind T = OnAirKind::Tones, M = OnAirKind::Morse;
  const struct {
    std::vector<OnAirWindow> windows;
    bool joinKinds;
    std::vector<OnAirWindow> drawn;
  } cases[] = {
      {{w(0, 50, T), w(50, 80, M), w(100, 150, T)},
       true,
       {w(0, 50, T), w(50, 80, M), w(100, 150, T)}},
      {{w(0, 50, T), w(55, 80, T), w(80, 81, M, true)}, true, {w(0, 81, T, true)}},
      {{w(0, 50, T), w(55, 80, T), w(80, 81, M, true)}, false, {w(0, 80, T), w(80, 81, M, true)}},
      {{w(0, 5, T), w(6, 50, M), w(70, 75, M)}, true, {w(0, 50, T), w(70, 75, M)}},
      {{w(0, 5, T), w(6, 50, M), w(55, 75, M)}, false, {w(0, 5, T), w(6, 75, M)}},
      {{}, true, {}},
  };
  for (const auto& c : cases) {
    const std::vector<OnAirWindow> drawn = DrawnWindows(c.windows, 10, c.joinKinds);
    ASSERT_EQ(drawn.size(), c.drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].start, c.drawn[i].start);
      EXPECT_EQ(drawn[i].end, c.drawn[i].end);
      EXPECT_EQ(drawn[i].kind, c.drawn[i].kind);
      EXPECT_EQ(drawn[i].estimate, c.drawn[i].estimate);
    }
  }
  // An hour of one-second loops is a few windows a column, not thousands.
  OnAirTimings dense;
  dense.loopTime = kOnAirSecond;
  dense.tones = kOnAirSecond / 2;
  dense.morse = kOnAirSecond / 4;
  const OnAirTime hour = 60 * kOnAirMinute;
  ASSERT_EQ(OnAirWindows(dense, hour).size(), 7200u);
  EXPECT_EQ(DrawnWindows(OnAirWindows(dense, hour), hour / 1000, true).size(), 1u);
}

}  // namespace
}  // namespace larkbeam::fleet
