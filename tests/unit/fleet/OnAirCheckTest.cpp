// The plan check's on-air rule: beacons on one TX frequency that transmit at
// the same moment within the first hour are named with the first such
// moment; beacons that take turns, or keep apart by their delays, are not.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/ImageCodec.h"
#include "files/ConfigFileImage.h"
#include "fleet/OnAirCheck.h"

namespace larkbeam::fleet {
namespace {

FleetPlan Plan(const std::string& base, const std::vector<std::string>& sets,
               const std::string& extra = "", const std::string& path = "plan.json") {
  std::string beacons;
  for (std::size_t i = 0; i < sets.size(); ++i)
    beacons += std::string(i ? "," : "") + R"({"name": "fox)" + std::to_string(i + 1) +
               R"(", "port": "/dev/fox)" + std::to_string(i + 1) + R"(", "set": {)" + sets[i] +
               "}}";
  FleetPlan plan;
  std::string error;
  EXPECT_TRUE(
      ReadFleetPlan(base + extra + R"(, "beacons": [)" + beacons + "]}", path, false, plan, error))
      << error;
  return plan;
}

const std::string kBase =
    R"({"base": {"txFrequency": 144.5, "speed": 12, "loopTime": 300, "tonesDuration": 15})";

std::vector<std::string> Texts(const std::vector<std::string>& own) {
  const char* texts[] = {" MOE ", " MOI ", " MOS ", " MOH ", " MO5 "};
  std::vector<std::string> sets;
  for (std::size_t i = 0; i < own.size(); ++i)
    sets.push_back(R"("morseText": ")" + std::string(texts[i]) + "\"" +
                   (own[i].empty() ? "" : ", " + own[i]));
  return sets;
}

TEST(OnAirCheckTest, BeaconsStartedTogetherAreNamedPairByPairFromTheFirstMoment) {
  const FleetPlan plan = Plan(kBase, Texts({"", "", "", "", ""}));
  const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(plan);
  ASSERT_EQ(warnings.size(), 10u);  // every pair of five
  EXPECT_EQ(warnings[0].text,
            "warning: beacons[0] (\"fox1\") and beacons[1] (\"fox2\") are on air together on "
            "144.500 MHz at 0:00:00");
  EXPECT_EQ(warnings[0].kind, OnAirWarning::Kind::OnAirTogether);
  EXPECT_EQ(warnings.back().beacon, 3u);
  EXPECT_EQ(warnings.back().other, 4u);
  for (const OnAirWarning& warning : warnings) EXPECT_EQ(warning.at, 0);
}

TEST(OnAirCheckTest, TheFirstMomentTogetherIsNamed) {
  // fox1 every 45 s for 15 s of tones (then Morse); fox2 waits 2 minutes and
  // 10 s, then 15 s of tones: fox1's fourth loop begins at 2:15, within them.
  const FleetPlan plan =
      Plan(kBase, Texts({R"("loopTime": 45)", R"("initialDelay": 2, "preTonesDelay": 10)"}));
  const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(plan);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].at, 135 * kOnAirSecond);
  EXPECT_EQ(warnings[0].text,
            "warning: beacons[0] (\"fox1\") and beacons[1] (\"fox2\") are on air together on "
            "144.500 MHz at 0:02:15");
}

TEST(OnAirCheckTest, BeaconsApartInTimeOrFrequencyAreNotNamed) {
  const struct {
    const char* name;
    std::vector<std::string> sets;
  } cases[] = {
      // A minute apart in a loop of five; each sends about 19 s.
      {"DelaysApart",
       Texts({R"("initialDelay": 0)", R"("initialDelay": 1)", R"("initialDelay": 2)"})},
      // fox1: 15 s of tones and "PARIS " (5 s); fox2 begins as it ends.
      {"OneEndsAsTheOtherBegins",
       {R"("morseText": "PARIS ")", R"("morseText": "MOI", "preTonesDelay": 20)"}},
      {"OtherFrequency", Texts({"", R"("txFrequency": 144.525)"})},
      // fox1 stops after a minute, before fox2 begins.
      {"RuntimeEnded", Texts({R"("totalRuntime": 1)", R"("initialDelay": 2)"})},
      {"AfterTheFirstHour", Texts({R"("loopTime": 3600)", R"("initialDelay": 61)"})},
  };
  for (const auto& c : cases) {
    const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(Plan(kBase, c.sets));
    EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings[0].text;
  }
  // The same kHz is one frequency, however the digits are written.
  EXPECT_EQ(PlanOnAirWarnings(Plan(kBase, Texts({"", R"("txFrequency": 144.5002)"}))).size(), 1u);
}

TEST(OnAirCheckTest, BeaconsTakingTurnsAreNeverOnAirTogether) {
  const FleetPlan plan =
      Plan(kBase, Texts({"", "", "", "", ""}), R"(, "turns": {"slotMinutes": 1})");
  EXPECT_TRUE(PlanOnAirWarnings(plan).empty()) << PlanOnAirWarnings(plan)[0].text;
}

TEST(OnAirCheckTest, RandomOptionsAndCutTransmissionsAreSaid) {
  const FleetPlan plan =
      Plan(kBase, Texts({R"("randomSpeed": 1, "randomTones": 1)", R"("loopTime": 10)"}));
  const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(plan);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_TRUE(warnings[0].estimate);
  EXPECT_EQ(warnings[0].text,
            "warning: beacons[0] (\"fox1\") and beacons[1] (\"fox2\") are on air together on "
            "144.500 MHz at 0:00:00 (an estimate: beacons[0] (\"fox1\") has Random Speed and "
            "Random Tones)");
  EXPECT_EQ(warnings[1].kind, OnAirWarning::Kind::LoopCutsTransmission);
  EXPECT_EQ(warnings[1].beacon, 1u);
  EXPECT_EQ(warnings[1].text,
            "warning: beacons[1] (\"fox2\"): its transmission takes 19.1 s, longer than its Loop "
            "Time of 10 s; the next loop is taken to cut it short");
}

// A "from" file of the first generation: its beacons have no Initial Delay,
// so delays given in the plan keep no beacon apart.
TEST(OnAirCheckTest, AGenerationWithoutTheDelayIsCheckedAsItWillSend) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "larkbeam-on-air-check-test";
  fs::create_directories(folder);
  BeaconConfig stored;
  stored.txFrequency = 144.5f;
  Image image{};
  EncodeByGeneration(DeviceGeneration::Gen1, stored, false, image);
  std::string status;
  ASSERT_TRUE(SaveImageFile(image, FileOrigin{DeviceGeneration::Gen1, "", false},
                            (folder / "event1.lb1").string(), status))
      << status;
  const FleetPlan plan =
      Plan(R"({"from": "event1.lb1")", Texts({R"("initialDelay": 0)", R"("initialDelay": 1)"}), "",
           (folder / "plan.json").string());
  const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(plan);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].at, 0);
  fs::remove_all(folder);
}

TEST(OnAirCheckTest, WindowsThatOnlyTouchAreNotTogether) {
  const auto w = [](OnAirTime start, OnAirTime end) {
    return OnAirWindow{start, end, OnAirKind::Tones, false};
  };
  const struct {
    std::vector<OnAirWindow> a, b;
    std::optional<OnAirTime> at;
  } cases[] = {
      {{w(0, 10)}, {w(10, 20)}, std::nullopt},
      {{w(0, 10), w(30, 40)}, {w(10, 30), w(40, 50)}, std::nullopt},
      {{w(0, 10), w(30, 40)}, {w(10, 20), w(35, 36)}, 35},
      {{w(5, 6)}, {w(0, 100)}, 5},
      {{}, {w(0, 100)}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstTogether(c.a, c.b), c.at);
    EXPECT_EQ(FirstTogether(c.b, c.a), c.at);
  }
}

// Every span two lanes share, as the timeline hatches it: a long window
// against several short ones, windows that only touch, and lanes whose
// windows end at the same moment.
TEST(OnAirCheckTest, TogetherSpansAreEveryOverlapInTimeOrder) {
  const auto w = [](OnAirTime start, OnAirTime end) {
    return OnAirWindow{start, end, OnAirKind::Tones, false};
  };
  using Spans = std::vector<std::pair<OnAirTime, OnAirTime>>;
  const struct {
    std::vector<OnAirWindow> a, b;
    Spans spans;
  } cases[] = {
      {{w(0, 10)}, {w(10, 20)}, {}},
      {{w(0, 100)}, {w(5, 6), w(10, 20), w(90, 120)}, {{5, 6}, {10, 20}, {90, 100}}},
      {{w(0, 10), w(10, 20), w(30, 40)}, {w(5, 35)}, {{5, 10}, {10, 20}, {30, 35}}},
      {{w(0, 10), w(20, 30)}, {w(0, 10), w(20, 25), w(29, 40)}, {{0, 10}, {20, 25}, {29, 30}}},
      {{}, {w(0, 100)}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TogetherSpans(c.a, c.b), c.spans);
    EXPECT_EQ(TogetherSpans(c.b, c.a), c.spans);
  }
}

}  // namespace
}  // namespace larkbeam::fleet
