// The offline commands of the real larkbeam binary: defaults, encode and show,
// their exit statuses, and that bad input never leaves a file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliSupport.h"

namespace larkbeam::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CliOfflineTest, DefaultsAreTheFactoryRecordInBothFormats) {
  const CliResult human = RunCli({"defaults"});
  EXPECT_EQ(human.exitCode, 0) << human.err;
  EXPECT_TRUE(Contains(human.out, "Text: \" LARKBEAM \"\n")) << human.out;
  EXPECT_TRUE(Contains(human.out, "Speed: 20 WPM\n")) << human.out;
  EXPECT_TRUE(Contains(human.out, "TX Frequency: 146.565 MHz\n")) << human.out;

  const CliResult json = RunCli({"defaults", "--json"});
  EXPECT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_TRUE(Contains(json.out, "\"txFrequency\": 146.565,")) << json.out;
  EXPECT_TRUE(Contains(json.out, "\"toneCount\": 64,")) << json.out;
  EXPECT_TRUE(Contains(json.out, "\"ledEnabled\": true,")) << json.out;
  EXPECT_TRUE(json.err.empty()) << json.err;
}

class CliEncodeShowTest : public ::testing::TestWithParam<int> {};

TEST_P(CliEncodeShowTest, AnEncodedFileShowsTheValuesItsLayoutCarries) {
  const std::string generation = std::to_string(GetParam());
  TempDir dir;
  const std::string json =
      dir.Write("in.json", R"({"morseText": "CQ \u00e9", "speed": 12, "txFrequency": 145.5,
                     "tones": [3, 4, 5], "ledEnabled": 0, "unlockCode": 1234})");
  const std::string file = (dir / "out.lb1").string();
  const CliResult encoded = RunCli(
      {"encode", json, "--generation", generation, "--set", "loopTime=45", "--output", file});
  ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
  const std::string bytes = ReadFile(file);
  ASSERT_EQ(bytes.size(), 264u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("LB14\x00\x01\x00\x00", 8));

  const CliResult shown = RunCli({"show", file, "--generation", generation, "--json"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  for (const char* field :
       {"\"morseText\": \"CQ \xC3\xA9\",", "\"speed\": 12,", "\"loopTime\": 45,",
        "\"txFrequency\": 145.5,", "\"tones\": [3, 4, 5],", "\"ledEnabled\": false,"}) {
    EXPECT_TRUE(Contains(shown.out, field)) << field << "\n" << shown.out;
  }
  // The unlock code lives only in the second-generation layout.
  EXPECT_EQ(Contains(shown.out, "\"unlockCode\": 1234,"), GetParam() != 1) << shown.out;
}

INSTANTIATE_TEST_SUITE_P(Generations, CliEncodeShowTest, ::testing::Values(1, 2, 3));

TEST(CliOfflineTest, EncodeReadsJsonFromStdin) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  const CliResult encoded =
      RunCli({"encode", "-", "-g", "2", "-o", file}, R"({"tone": 7, "randomSpeed": true})");
  ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
  const CliResult shown = RunCli({"show", file, "-g", "2"});
  EXPECT_TRUE(Contains(shown.out, "Tone: 7\n")) << shown.out;
  EXPECT_TRUE(Contains(shown.out, "Random Speed: on\n")) << shown.out;
}

TEST(CliOfflineTest, BadInputExitsWithTwoNamesTheCulpritAndWritesNothing) {
  TempDir dir;
  const std::string out = (dir / "out.lb1").string();
  const struct {
    std::string json;  // the CONFIG file's text; empty for none
    std::vector<std::string> args;
    std::string culprit;
  } cases[] = {
      {R"({"speeed": 3})", {}, "unknown key \"speeed\""},
      {R"({"speed": "fast"})", {}, "speed: expected an integer"},
      {R"({"tones": [1, 300]})", {}, "tones: entry 1 (300) is out of range"},
      {R"({"morseText": "\u0100"})", {}, "morseText: character 1 is U+0100"},
      {R"({"morseText": "a\u0000"})", {}, "U+0000"},
      {R"({"speed": 3,)", {}, "malformed JSON"},
      {R"({"toneCount": 300})", {}, "toneCount: 300 is out of range"},
      {"", {"--set", "speed=fast"}, "--set speed: expected an integer"},
      {"", {"--set", "colour=red"}, "unknown field \"colour\""},
      {"", {"--set", "ledEnabled=maybe"}, "--set ledEnabled"},
      {"", {"--set", "txFrequency=1e40"}, "--set txFrequency"},
      {"", {"--generation", "4"}, "--generation"},
      {"", {"--bogus"}, "--bogus"},
      {"", {(dir / "missing.json").string()}, "missing.json"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"encode", "-o", out};
    if (!c.json.empty()) args.push_back(dir.Write("in.json", c.json));
    if (std::find(c.args.begin(), c.args.end(), "--generation") == c.args.end())
      args.insert(args.end(), {"-g", "2"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, 2) << c.culprit << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, c.culprit)) << c.culprit << "\n" << result.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.culprit;
  }
  // Usage errors of the other commands.
  EXPECT_EQ(RunCli({"show", out}).exitCode, 2);                     // no --generation
  EXPECT_EQ(RunCli({"encode", "-g", "2"}).exitCode, 2);             // no --output
  EXPECT_EQ(RunCli({"write", "--port", "/dev/null"}).exitCode, 2);  // no configuration
  EXPECT_EQ(RunCli({}).exitCode, 2);
  EXPECT_EQ(RunCli({"frobnicate"}).exitCode, 2);
}

TEST(CliOfflineTest, FileFailuresExitWithOneAndTheStatusText) {
  TempDir dir;
  const std::string bad =
      dir.Write("bad.lb1", std::string("LB15\x00\x01\x00\x00", 8) + std::string(256, 'x'));
  const std::string shortFile =
      dir.Write("short.lb1", std::string("LB14\x00\x01\x00\x00", 8) + "abc");
  const struct {
    std::vector<std::string> args;
    std::string status;
  } cases[] = {
      {{"show", (dir / "none.lb1").string(), "-g", "1"}, "Failed to open file"},
      {{"show", bad, "-g", "2"}, "Invalid File Format"},
      {{"show", shortFile, "-g", "2"}, "Failed to read data"},
      {{"encode", "-g", "2", "-o", (dir / "no" / "such" / "dir.lb1").string()},
       "Failed to open file"},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.status << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, c.status)) << c.status << "\n" << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

TEST(CliOfflineTest, TheTxFrequencyIsLimitedUnlessNoLimitIsGiven) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  ASSERT_EQ(RunCli({"encode", "-g", "2", "--set", "txFrequency=149.5", "-o", file}).exitCode, 0);
  EXPECT_TRUE(Contains(RunCli({"show", file, "-g", "2"}).out, "TX Frequency: 146.565 MHz\n"));
  ASSERT_EQ(RunCli({"encode", "-g", "2", "--no-limit", "--set", "txFrequency=149.5", "-o", file})
                .exitCode,
            0);
  EXPECT_TRUE(Contains(RunCli({"show", file, "-g", "2"}).out, "TX Frequency: 149.5 MHz\n"));
}

TEST(CliOfflineTest, ATextTooLongIsCutWithAWarningAndSaved) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  const CliResult encoded =
      RunCli({"encode", "-g", "2", "--set", "morseText=" + std::string(100, 'A'), "-o", file});
  EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
  EXPECT_TRUE(Contains(encoded.err, "Text/Tones Truncated")) << encoded.err;
  EXPECT_TRUE(
      Contains(RunCli({"show", file, "-g", "2"}).out, "Text: \"" + std::string(60, 'A') + "\"\n"));
}

TEST(CliOfflineTest, DisablingTheReceiverTurnsAutoStartOnAsTheDialogDoes) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  const CliResult encoded = RunCli({"encode", "-g", "2", "--set", "disableRx=1", "-o", file});
  EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
  EXPECT_TRUE(Contains(encoded.err, "autoStart")) << encoded.err;
  const std::string shown = RunCli({"show", file, "-g", "2"}).out;
  EXPECT_TRUE(Contains(shown, "Auto Start: on\n")) << shown;
  EXPECT_TRUE(Contains(shown, "Disable RX: on\n")) << shown;
}

}  // namespace
}  // namespace larkbeam::test
