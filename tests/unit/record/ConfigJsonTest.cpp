// The JSON form of the record: what is written reads back to the same record,
// floats are written short and read to the nearest 32-bit float, and every
// kind of bad input is refused with a message that names the key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "record/ConfigJson.h"

namespace larkbeam::record {
namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, so a failed read is reported with the text and the error
// but the test goes on, and the caller then compares against whatever record the failed read left.
BeaconConfig Read(const std::string& text) {
  BeaconConfig config;
  std::string error;
  EXPECT_TRUE(ApplyConfigJson(text, config, error)) << text << "\n" << error;
  return config;
}

// A record that differs from the defaults in every field, with values at the
// edges of their types.
BeaconConfig Unusual() {
  BeaconConfig c;
  // A control byte and two bytes above 0x7F test that morseText keeps code points up to U+00FF as
  // single bytes through a round trip; the explicit length of 10 takes every byte of the literal.
  c.morseText = std::string("\x01 cq de \xE9\xFF", 10);
  // The int32 extremes must survive writing and reading without hitting the out-of-range refusals
  // checked in BadInputIsRefusedNamingTheKey.
  c.speed = std::numeric_limits<std::int32_t>::min();
  c.tone = std::numeric_limits<std::int32_t>::max();
  c.toneSpeed = -1;
  c.tonesDuration = 7;
  c.preTonesDelay = 3;
  c.loopTime = 99;
  // 0.1f has no exact binary value, denorm_min is the smallest subnormal and -max is the largest
  // magnitude, so each needs the short float form to read back as the very same float.
  c.txFrequency = 0.1f;
  c.rxFrequency = std::numeric_limits<float>::denorm_min();
  c.calibration = -std::numeric_limits<float>::max();
  c.tones.fill(0);
  // With kMaxTones at 200, the entries run 255 down to 56, so every one is a non-zero byte and the
  // whole list counts.
  for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(255 - i);
  c.toneCount = kMaxTones;
  c.ledEnabled = 0;
  // Every flag is set to the opposite of its default, ledEnabled being on by default as the keys
  // test shows.
  c.randomTones = c.randomSpeed = c.randomMorse = c.autoStart = c.disableRx = 1;
  c.unlockCode = 42;
  c.initialDelay = 5;
  c.totalRuntime = 600;
  return c;
}

TEST(ConfigJsonTest, WhatIsWrittenReadsBackToTheSameRecord) {
  // Each record is read over a record that differs from it, so a key the reader skipped would
  // leave a visible wrong value; the check on 120 swaps in the defaults if the two ever compare
  // equal.
  for (const BeaconConfig& original : {BeaconConfig{}, Unusual()}) {
    const std::string text = ConfigToJson(original);
    BeaconConfig other = Unusual();
    if (original == other) other = BeaconConfig{};
    std::string error;
    // ASSERT inside the loop ends the whole test on the first failed read.
    ASSERT_TRUE(ApplyConfigJson(text, other, error)) << error << "\n" << text;
    EXPECT_EQ(other, original) << text;
  }
}

TEST(ConfigJsonTest, KeysAreExactlyTheRecordFieldsInOrder) {
  const std::string text = ConfigToJson(BeaconConfig{});
  const char* keys[] = {"morseText",     "speed",     "tone",        "toneSpeed",   "tonesDuration",
                        "preTonesDelay", "loopTime",  "txFrequency", "rxFrequency", "calibration",
                        "tones",         "toneCount", "ledEnabled",  "randomTones", "randomSpeed",
                        "randomMorse",   "autoStart", "disableRx",   "unlockCode",  "initialDelay",
                        "totalRuntime"};
  // Searching for quote, key, quote and colon keeps "tones" from matching inside "tonesDuration"
  // or "toneCount"; the order check needs each key strictly after the last, and the first key sits
  // past position 0 because of the opening brace.
  std::size_t at = 0;
  for (const char* key : keys) {
    const std::size_t found = text.find("\"" + std::string(key) + "\":");
    ASSERT_NE(found, std::string::npos) << key;
    EXPECT_GT(found, at) << key << " out of order";
    at = found;
  }
  // Flags are written as JSON booleans, not 0 or 1, and the default tones begin 1, 20, 1, 20.
  EXPECT_NE(text.find("\"ledEnabled\": true"), std::string::npos);
  EXPECT_NE(text.find("\"tones\": [1, 20, 1, 20,"), std::string::npos);
}

TEST(ConfigJsonTest, FloatsAreWrittenInTheirShortestExactForm) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {146.565f, "146.565"},
      {0.1f, "0.1"},
      {0.0f, "0"},
      {-0.0f, "0"},  // "-0" would read back as the integer 0
      {1.5e-45f, "1e-45"},
      {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    BeaconConfig config;
    config.calibration = c.value;
    // The trailing ",\n" demands the whole value be exactly that text, so a longer form would not
    // match; calibration is never the last key, so the comma is always there.
    EXPECT_NE(ConfigToJson(config).find("\"calibration\": " + std::string(c.text) + ",\n"),
              std::string::npos)
        << c.text;
  }
}

TEST(ConfigJsonTest, NumbersAreReadAsTheNearestFloat) {
  const struct {
    const char* json;
    float expected;
  } cases[] = {
      {"146.565", 146.565f},
      {"146.56500244140625", 146.565f},
      {"146", 146.0f},
      {"16777217", 16777216.0f},  // integer input rounds as well
      {"1e-50", 0.0f},            // too small for a float: zero
      {"-1e-50", 0.0f},           // zero has no sign in the record
      {"-0.0", 0.0f},
      {"-0", 0.0f},
      {"-2.5E+3", -2500.0f},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      // Halfway between two floats once widened to double: reading the digits
      // straight to float rounds once, correctly.
      {"1.00000005960464477539062500001", 1.00000011920928955078125f},
  };
  for (const auto& c : cases) {
    const BeaconConfig config = Read(std::string("{\"txFrequency\": ") + c.json + "}");
    EXPECT_EQ(config.txFrequency, c.expected) << c.json;
    // -0.0f equals 0.0f under ==, so only signbit shows that a negative zero was stored as
    // positive.
    EXPECT_EQ(std::signbit(config.txFrequency), std::signbit(c.expected)) << c.json;
  }
}

TEST(ConfigJsonTest, MissingKeysKeepTheirValue) {
  BeaconConfig config = Unusual();
  std::string error;
  // Only keys present in the text are written; every other field of the Unusual record stays as it
  // was.
  ASSERT_TRUE(ApplyConfigJson(R"({"speed": 12})", config, error)) << error;
  BeaconConfig expected = Unusual();
  expected.speed = 12;
  EXPECT_EQ(config, expected);
  // An empty object changes nothing.
  ASSERT_TRUE(ApplyConfigJson("{}", config, error)) << error;
  EXPECT_EQ(config, expected);
}

TEST(ConfigJsonTest, FlagsAcceptBooleansAndZeroOrOne) {
  const BeaconConfig config =
      Read(R"({"ledEnabled": 0, "randomTones": 1, "randomSpeed": true, "autoStart": false})");
  EXPECT_EQ(config.ledEnabled, 0);
  EXPECT_EQ(config.randomTones, 1);
  EXPECT_EQ(config.randomSpeed, 1);
  EXPECT_EQ(config.autoStart, 0);
}

TEST(ConfigJsonTest, TonesSetTheirCountAndClearTheRest) {
  // The array length, three here, becomes toneCount and slots 3 up to kMaxTones are zeroed.
  const BeaconConfig config = Read(R"({"tones": [5, 1, 255]})");
  EXPECT_EQ(config.toneCount, 3);
  EXPECT_EQ(config.tones[0], 5);
  EXPECT_EQ(config.tones[1], 1);
  EXPECT_EQ(config.tones[2], 255);
  for (int i = 3; i < kMaxTones; ++i) ASSERT_EQ(config.tones[i], 0) << i;
  EXPECT_EQ(Read(R"({"tones": [], "toneCount": 0})").toneCount, 0);
  // toneCount given alone sets the count and leaves the default tones in place.
  EXPECT_EQ(Read(R"({"toneCount": 10})").toneCount, 10);
}

TEST(ConfigJsonTest, MorseTextCodePointsUpToU00FFAreBytes) {
  EXPECT_EQ(Read(R"({"morseText": "\u00ff\u0001A\u00e9"})").morseText,
            "\xFF\x01"
            "A\xE9");
  EXPECT_EQ(Read("{\"morseText\": \"\xC3\xBF\"}").morseText, "\xFF");  // raw UTF-8
  EXPECT_EQ(Read(R"({"morseText": ""})").morseText, "");
  // Written back as UTF-8, so the output is valid JSON text.
  BeaconConfig config;
  config.morseText = "\xFF";
  EXPECT_NE(ConfigToJson(config).find("\"morseText\": \"\xC3\xBF\""), std::string::npos);
}

// Each message needs only to contain mustName, so it may carry more text; character numbers count
// code points from 1, a surrogate pair being one character.
TEST(ConfigJsonTest, BadInputIsRefusedNamingTheKey) {
  const struct {
    const char* json;
    const char* mustName;
  } cases[] = {
      {R"({"sped": 20})", "unknown key \"sped\""},
      {R"({"speed": 1, "speed": 2})", "duplicate key \"speed\""},
      {R"({"speed": "20"})", "speed: expected an integer"},
      {R"({"speed": 20.5})", "speed: expected an integer"},
      {R"({"speed": 2147483648})", "speed: 2147483648 is out of range"},
      {R"({"speed": -2147483649})", "speed: -2147483649 is out of range"},
      {R"({"speed": 99999999999999999999999})", "speed:"},
      {R"({"speed": null})", "speed: expected an integer, got null"},
      {R"({"txFrequency": "146.5"})", "txFrequency: expected a number"},
      {R"({"txFrequency": 1e39})", "txFrequency: 1e39 is out of range"},
      {R"({"calibration": true})", "calibration: expected a number"},
      {R"({"ledEnabled": 2})", "ledEnabled: expected true, false, 1 or 0"},
      {R"({"ledEnabled": "true"})", "ledEnabled: expected true, false, 1 or 0"},
      {R"({"ledEnabled": 0.0})", "ledEnabled:"},
      {R"({"morseText": 5})", "morseText: expected a string"},
      {R"({"morseText": "ab\u0100"})", "morseText: character 3 is U+0100"},
      {R"({"morseText": "a\u0000"})", "morseText: character 2 is U+0000"},
      {R"({"morseText": "\ud83d\ude00"})", "morseText: character 1 is U+1F600"},
      {R"({"tones": [1, 256]})", "tones: entry 1 (256) is out of range"},
      {R"({"tones": [1, -1]})", "tones: entry 1 (-1) is out of range"},
      {R"({"tones": [1, 2.5]})", "tones: entry 1: expected an integer"},
      {R"({"tones": [[1]]})", "tones: entry 0: expected an integer, got an array"},
      {R"({"tones": 5})", "tones: expected an array of tone numbers"},
      {R"({"toneCount": 201})", "toneCount: 201 is out of range (0..200)"},
      {R"({"toneCount": -1})", "toneCount: -1 is out of range"},
      {R"({"tones": [1, 2], "toneCount": 3})", "toneCount: 3 does not match"},
      {R"({"speed": {"a": 1}})", "speed: expected an integer, got an object"},
      {R"({"speed": [1]})", "speed: expected an integer, got an array"},
      {R"([1, 2])", "must be a JSON object"},
      {R"("text")", "must be a JSON object"},
      {R"({"speed": 20,})", "malformed JSON"},
      {R"({"speed": 20} x)", "malformed JSON"},
      {"", "malformed JSON"},
      {"{\"morseText\": \"\xFF\"}", "malformed JSON"},  // not UTF-8
  };
  for (const auto& c : cases) {
    BeaconConfig config;
    std::string error;
    // Every case starts from a fresh default record; this table checks only the refusal and its
    // message.
    EXPECT_FALSE(ApplyConfigJson(c.json, config, error)) << c.json;
    EXPECT_NE(error.find(c.mustName), std::string::npos)
        << c.json << "\n  error: " << error << "\n  expected: " << c.mustName;
  }
}

// The JSON reader stops at a NUL: what follows it would be ignored.
TEST(ConfigJsonTest, AnythingAfterANulIsRefused) {
  using namespace std::string_literals;
  BeaconConfig config;
  std::string error;
  // The s suffix keeps the NUL inside the std::string; as a plain char pointer the text would end
  // there and read as valid. The NUL follows the 13 bytes of {"speed": 12}, hence offset 13.
  EXPECT_FALSE(ApplyConfigJson("{\"speed\": 12}\0{\"speed\": 13}"s, config, error));
  EXPECT_NE(error.find("malformed JSON: a NUL byte at offset 13"), std::string::npos) << error;
  // A NUL at the very end is refused too, though nothing follows it.
  EXPECT_FALSE(ApplyConfigJson("{\"speed\": 12}\0"s, config, error));
}

TEST(ConfigJsonTest, TooManyTonesAreRefused) {
  std::string json = "{\"tones\": [1";
  // One entry plus kMaxTones more makes 201, one past the limit.
  for (int i = 1; i <= kMaxTones; ++i) json += ", 1";
  json += "]}";
  BeaconConfig config;
  std::string error;
  EXPECT_FALSE(ApplyConfigJson(json, config, error));
  EXPECT_NE(error.find("tones: more than 200 entries"), std::string::npos) << error;
}

}  // namespace
}  // namespace larkbeam::record
