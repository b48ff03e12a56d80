// --set FIELD=VALUE: each field type read from text by the JSON rules, and
// each kind of mistake refused naming the field or the argument.
#include <gtest/gtest.h>

#include <limits>

#include "record/ConfigSetting.h"

namespace larkbeam::record {
namespace {

// Applies the assignments in order to a default record; a failure is reported but the record is
// still returned.
BeaconConfig Set(std::vector<std::string> assignments) {
  BeaconConfig config;
  std::string error;
  EXPECT_TRUE(ApplySettings(assignments, config, error)) << error;
  return config;
}

TEST(ConfigSettingTest, EachFieldTypeIsReadFromText) {
  const BeaconConfig config =
      Set({"morseText= CQ \xC3\xA9=", "speed=-3", "txFrequency=144.1", "rxFrequency=1e-50",
           "calibration=-0.25", "ledEnabled=0", "randomTones=true", "disableRx=1",
           "unlockCode=2147483647", "tones=1, 2,255", "initialDelay=0"});
  // The leading blank is kept, and the UTF-8 pair C3 A9 is stored as the single byte E9.
  EXPECT_EQ(config.morseText, " CQ \xE9=");  // only the first '=' separates
  EXPECT_EQ(config.speed, -3);
  EXPECT_EQ(config.txFrequency, 144.1f);
  // 1e-50 is too small for a float and reads as zero rather than being refused.
  EXPECT_EQ(config.rxFrequency, 0.0f);
  EXPECT_EQ(config.calibration, -0.25f);
  EXPECT_EQ(config.ledEnabled, 0);
  EXPECT_EQ(config.randomTones, 1);
  EXPECT_EQ(config.disableRx, 1);
  EXPECT_EQ(config.unlockCode, std::numeric_limits<std::int32_t>::max());
  // Mixed comma and blank separators in "1, 2,255" still give three entries, and the slot after
  // them is zeroed.
  EXPECT_EQ(config.toneCount, 3);
  EXPECT_EQ(config.tones[2], 255);
  EXPECT_EQ(config.tones[3], 0);
}

TEST(ConfigSettingTest, LaterSettingsWinAndAnEmptyToneListIsAllowed) {
  // An empty tone list is allowed and gives a count of zero.
  const BeaconConfig config = Set({"speed=5", "speed=6", "tones="});
  EXPECT_EQ(config.speed, 6);
  EXPECT_EQ(config.toneCount, 0);
  EXPECT_EQ(Set({"toneCount=3"}).toneCount, 3);
  // The count may shrink below the list's length, and the last toneCount wins.
  EXPECT_EQ(Set({"tones=5,6,7", "toneCount=2", "toneCount=1"}).toneCount, 1);
}

// The defaults, the JSON over them, each --set over that; a failure names
// the JSON and changes nothing.
TEST(ConfigSettingTest, ARecordIsBuiltFromDefaultsJsonThenSettings) {
  BeaconConfig config;
  std::string error;
  ASSERT_TRUE(
      BuildRecord(R"({"speed": 12, "loopTime": 40})", "c.json", {"speed=14"}, config, error))
      << error;
  // JSON speed 12 is overridden by --set speed=14, while loopTime 40 from the JSON is kept.
  EXPECT_EQ(config.speed, 14);
  EXPECT_EQ(config.loopTime, 40);
  EXPECT_EQ(config.txFrequency, BeaconConfig{}.txFrequency);

  const BeaconConfig before = config;
  EXPECT_FALSE(BuildRecord(R"({"speed": "x"})", "stdin", {}, config, error));
  // The error must begin with the source name given for the JSON, checked as a prefix with rfind
  // at 0.
  EXPECT_EQ(error.rfind("stdin: ", 0), 0u) << error;
  EXPECT_FALSE(BuildRecord(std::nullopt, "", {"speed=x"}, config, error));
  // A failed build leaves the record as it was, speed still 14.
  EXPECT_EQ(config.speed, before.speed);
  // A successful build starts again from the defaults rather than from the record passed in, so
  // the earlier 14 is gone.
  ASSERT_TRUE(BuildRecord(std::nullopt, "", {}, config, error));
  EXPECT_EQ(config.speed, BeaconConfig{}.speed);
}

TEST(ConfigSettingTest, MistakesAreRefusedNamingTheFieldOrArgument) {
  const struct {
    const char* assignment;
    const char* mustName;
  } cases[] = {
      {"speed", "--set speed: expected FIELD=VALUE"},
      {"sped=3", "unknown field \"sped\""},
      {"=3", "unknown field \"\""},
      {"speed=", "--set speed: expected an integer"},
      {"speed=12x", "--set speed: expected an integer"},
      {"speed= 12", "--set speed: expected an integer"},
      {"speed=2147483648", "--set speed: 2147483648 is out of range"},
      {"speed=99999999999999999999", "--set speed: 99999999999999999999 is out of range"},
      {"toneCount=201", "--set toneCount: 201 is out of range (0..200)"},
      {"txFrequency=abc", "--set txFrequency: expected a number"},
      {"txFrequency=inf", "--set txFrequency: expected a finite number"},
      {"txFrequency=nan", "--set txFrequency: expected a finite number"},
      {"txFrequency=1e39", "--set txFrequency: 1e39 is out of range"},
      {"ledEnabled=yes", "--set ledEnabled: expected true, false, 1 or 0"},
      {"ledEnabled=2", "--set ledEnabled: expected true, false, 1 or 0"},
      {"morseText=\xC4\x80", "--set morseText: character 1 is U+0100"},
      {"morseText=\xFF", "--set morseText: not valid UTF-8"},
      {"morseText=\xC0\x80", "--set morseText: not valid UTF-8"},  // overlong U+0000
      {"tones=1,,2", "--set tones: entry 1: expected an integer"},
      {"tones=1,256", "--set tones: entry 1 (256) is out of range"},
      // A longer count would send whatever the list holds past its end.
      {"toneCount=65",
       "--set toneCount: 65 is more than the 64 tones the configuration holds; give the tones "
       "themselves (tones)"},
  };
  for (const auto& c : cases) {
    BeaconConfig config;
    std::string error;
    EXPECT_FALSE(ApplySetting(c.assignment, config, error)) << c.assignment;
    EXPECT_NE(error.find(c.mustName), std::string::npos)
        << c.assignment << "\n  error: " << error << "\n  expected: " << c.mustName;
    // A refused assignment leaves the whole record untouched, not just the named field.
    EXPECT_EQ(config, BeaconConfig{}) << c.assignment << " changed the record";
  }
}

TEST(ConfigSettingTest, MoreThan200TonesAreRefused) {
  std::string list = "tones=1";
  // "1" plus kMaxTones more ",1" makes 201 entries, one past the limit of 200.
  for (int i = 0; i < kMaxTones; ++i) list += ",1";
  BeaconConfig config;
  std::string error;
  EXPECT_FALSE(ApplySetting(list, config, error));
  EXPECT_NE(error.find("more than 200"), std::string::npos) << error;
}

}  // namespace
}  // namespace larkbeam::record
