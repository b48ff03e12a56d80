// The offline commands of the real larkbeam binary: defaults, encode and show,
// their exit statuses, and that bad input never leaves a file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "CliSupport.h"

namespace larkbeam::test {
namespace {

// Runs the binary with no other arguments and checks three lines of its human-readable output,
// then the JSON form, which must start with an opening brace and write nothing to stderr.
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

// The parameter is the beacon generation, 1, 2 or 3, which is passed to encode as a string.
class CliEncodeShowTest : public ::testing::TestWithParam<int> {};

// The input deliberately mixes kinds: a non-ASCII escape in the text, 0 for a boolean, and an
// unlockCode that only some layouts keep. loopTime comes only from --set, so the test also checks
// that --set merges with the JSON.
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
  // 276 - 264 leaves 12 bytes for the generation record that follows the image.
  ASSERT_EQ(bytes.size(), 276u);  // the format's 264 bytes, then the record of the generation
  EXPECT_EQ(bytes.substr(0, 8), std::string("LB14\x00\x01\x00\x00", 8));
  EXPECT_EQ(bytes.substr(264, 4), "LBGN");
  // Offset 269 is the fifth byte after the four-byte "LBGN" tag at 264, and it holds the
  // generation number itself.
  EXPECT_EQ(bytes[269], static_cast<char>(GetParam()));

  // The file says its generation: show needs no --generation.
  const CliResult shown = RunCli({"show", file, "--json"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // "\xC3\xA9" is the UTF-8 encoding of U+00E9, so show must turn the JSON escape back into UTF-8.
  // ledEnabled 0 must come back as false.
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

// Every case shares one output path. Because nothing is ever created, a file left by an earlier
// case would make every later case fail its existence check too.
TEST(CliOfflineTest, BadInputExitsWithTwoNamesTheCulpritAndWritesNothing) {
  TempDir dir;
  const std::string out = (dir / "out.lb1").string();
  const struct {
    std::string json;  // the CONFIG file's text; empty for none
    std::vector<std::string> args;
    // A substring that stderr must contain; it names the offending key, field or argument.
    std::string culprit;
  } cases[] = {
      {R"({"speeed": 3})", {}, "unknown key \"speeed\""},
      {R"({"speed": "fast"})", {}, "speed: expected an integer"},
      {R"({"tones": [1, 300]})", {}, "tones: entry 1 (300) is out of range"},
      {R"({"tones": [5, 0]})", {}, "tones: entry 1 is 0"},
      {"", {"--set", "tones=5,0,7,9"}, "--set tones: entry 1 is 0"},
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
    // The same in.json is rewritten for each case. An empty json leaves encode without a CONFIG
    // argument, so only the defaults and --set apply.
    if (!c.json.empty()) args.push_back(dir.Write("in.json", c.json));
    // Generation 2 is added unless the case itself passes --generation, so the "4" case checks
    // that value rather than being masked by a valid one.
    if (std::find(c.args.begin(), c.args.end(), "--generation") == c.args.end())
      args.insert(args.end(), {"-g", "2"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult result = RunCli(args);
    // Exit 2 is the usage/input error status, as distinct from the exit 1 of the file failures
    // tested below.
    EXPECT_EQ(result.exitCode, 2) << c.culprit << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, c.culprit)) << c.culprit << "\n" << result.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.culprit;
  }
  // Usage errors of the other commands.
  EXPECT_EQ(RunCli({"show", out}).exitCode, 2);                     // no --generation
  EXPECT_EQ(RunCli({"encode", "-g", "2"}).exitCode, 2);             // no --output
  EXPECT_EQ(RunCli({"write", "--port", "/dev/null"}).exitCode, 2);  // no configuration
  // An empty --port must be refused as a usage error (2) rather than tried and failing to open
  // (1).
  for (const char* command : {"identify", "read"})
    EXPECT_EQ(RunCli({command, "--port", ""}).exitCode, 2) << command;
  // No command at all and an unknown command are both usage errors.
  EXPECT_EQ(RunCli({}).exitCode, 2);
  EXPECT_EQ(RunCli({"frobnicate"}).exitCode, 2);
}

TEST(CliOfflineTest, FileFailuresExitWithOneAndTheStatusText) {
  TempDir dir;
  const std::string bad =
      dir.Write("bad.lb1", std::string("LB15\x00\x01\x00\x00", 8) + std::string(256, 'x'));
  const std::string shortFile =
      dir.Write("short.lb1", std::string("LB14\x00\x01\x00\x00", 8) + "abc");
  // Outputs that fail only when written (a folder that is not there is
  // refused before the work, with exit 2).
  const std::string fifo = (dir / "unread.lb1").string();
  // The FIFO exists as a path, so the pre-work check for the output folder passes; the open itself
  // must then fail and report "Failed to open file". Writes to /dev/full fail for lack of space,
  // which exercises the write path.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    std::string status;
  } cases[] = {
      {{"show", bad, "-g", "2"}, "Invalid File Format"},
      {{"show", shortFile, "-g", "2"}, "Failed to read data"},
      {{"encode", "-g", "2", "-o", fifo}, "Failed to open file"},
      {{"encode", "-g", "2", "-o", "/dev/full"}, "Failed to write data"},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.status << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, c.status)) << c.status << "\n" << result.err;
    // On failure nothing goes to stdout; the status text goes to stderr only.
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
}

TEST(CliOfflineTest, TheTxFrequencyIsLimitedUnlessNoLimitIsGiven) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  // 149.5 is accepted with exit 0, but show reports 146.565, so encode replaced the value rather
  // than refusing it.
  ASSERT_EQ(RunCli({"encode", "-g", "2", "--set", "txFrequency=149.5", "-o", file}).exitCode, 0);
  EXPECT_TRUE(Contains(RunCli({"show", file, "-g", "2"}).out, "TX Frequency: 146.565 MHz\n"));
  // --no-limit keeps the given 149.5 as is.
  ASSERT_EQ(RunCli({"encode", "-g", "2", "--no-limit", "--set", "txFrequency=149.5", "-o", file})
                .exitCode,
            0);
  EXPECT_TRUE(Contains(RunCli({"show", file, "-g", "2"}).out, "TX Frequency: 149.5 MHz\n"));
}

std::string ToneList(int count) {
  std::string list;
  // Values run 1..200 and then repeat, so no entry is ever 0, which is refused. For example, count
  // 3 gives "1,2,3" and i = 200 yields 1 again.
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::to_string(i % 200 + 1);
  return list;
}

TEST(CliOfflineTest, AnInputThatWouldBeCutIsRefusedUnlessTruncateAsksForIt) {
  const struct {
    std::string generation;
    std::string set;
    std::string refusal;  // names the field and its limit
    std::string shown;    // a line of `show` after --truncate
  } cases[] = {
      {"2", "morseText=" + std::string(61, 'A'),
       "morseText: 61 characters, but a generation 2 beacon holds at most 60",
       "Text: \"" + std::string(60, 'A') + "\"\n"},
      {"3", "tones=" + ToneList(162),
       "tones: 162 tones, but a generation 3 beacon holds at most 161", "Tones: (161) "},
      // Text and tones share the first-generation image: 230 characters leave
      // room for 8 of the 64 factory tones.
      {"1", "morseText=" + std::string(230, 'B'),
       "tones: 64 tones, but a generation 1 beacon holds at most 8 with this Morse text",
       "Tones: (8) "},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = (dir / "out.lb1").string();
    // Without --truncate, input over the limit must exit 2 with exactly two stderr lines and
    // create no file.
    const CliResult refused = RunCli({"encode", "-g", c.generation, "--set", c.set, "-o", file});
    EXPECT_EQ(refused.exitCode, 2) << c.refusal;
    EXPECT_EQ(refused.err,
              "larkbeam: " + c.refusal + "; --truncate cuts it\nlarkbeam: nothing was written\n");
    EXPECT_FALSE(std::filesystem::exists(file)) << c.refusal;

    // The same input with --truncate succeeds. The refusal text reappears as a warning ending in
    // ", cut", and show displays the shortened value, such as 60 A's or a count of 161 or 8 tones.
    const CliResult cut =
        RunCli({"encode", "-g", c.generation, "--set", c.set, "--truncate", "-o", file});
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_TRUE(Contains(cut.err, "warning: " + c.refusal + ", cut\n")) << cut.err;
    const std::string shown = RunCli({"show", file, "-g", c.generation}).out;
    EXPECT_TRUE(Contains(shown, c.shown)) << c.refusal << "\n" << shown;
  }
}

TEST(CliOfflineTest, ValuesTheLayoutCannotHoldAreWarnedAboutOnePerField) {
  const struct {
    std::string generation;
    std::vector<std::string> sets;
    // An empty list means stderr must be empty.
    std::vector<std::string> warnings;  // the whole stderr, line by line
    std::string shown;                  // a line of `show`: what the file really holds
  } cases[] = {
      {"2", {"speed=300"}, {"speed: 300 given; the beacon will hold 30"}, "Speed: 30 WPM\n"},
      {"2",
       {"unlockCode=99999", "rxFrequency=1e30"},
       {"rxFrequency: 1e+30 given; the beacon will hold 143.647",
        "unlockCode: 99999 given; the beacon will hold 9999"},
       "Unlock Code: 9999\n"},
      {"2",
       {"txFrequency=150"},
       {"txFrequency: 150 given; the beacon will hold 146.565"},
       "TX Frequency: 146.565 MHz\n"},
      {"1",
       {"unlockCode=1234", "randomTones=1"},
       {"randomTones: true given; a generation 1 beacon has no such setting",
        "unlockCode: 1234 given; a generation 1 beacon has no such setting"},
       "Random Tones: off\n"},
      {"3", {"speed=14", "tones=5,7"}, {}, "Speed: 14 WPM\n"},
      // Generation 3 has no frequencies: its layout keeps their bytes all the same.
      {"3",
       {"txFrequency=145", "rxFrequency=144.5"},
       {"txFrequency: 145 given; a generation 3 beacon has no such setting",
        "rxFrequency: 144.5 given; a generation 3 beacon has no such setting"},
       "TX Frequency: 145 MHz\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = (dir / "out.lb1").string();
    std::vector<std::string> args = {"encode", "-g", c.generation, "-o", file};
    // Each field gets its own --set pair, so the sets are applied in this vector's order.
    for (const std::string& set : c.sets) args.insert(args.end(), {"--set", set});
    const CliResult encoded = RunCli(args);
    EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
    std::string expected;
    for (const std::string& warning : c.warnings)
      expected += "larkbeam: warning: " + warning + "\n";
    // The whole of stderr is compared exactly, so the order of the warning lines is fixed too. In
    // two cases that order is not the order of the --set arguments.
    EXPECT_EQ(encoded.err, expected);
    const std::string shown = RunCli({"show", file, "-g", c.generation}).out;
    EXPECT_TRUE(Contains(shown, c.shown)) << c.shown << "\n" << shown;
  }
}

TEST(CliOfflineTest, DisablingTheReceiverTurnsAutoStartOnAsTheDialogDoes) {
  TempDir dir;
  const std::string file = (dir / "out.lb1").string();
  // Setting only disableRx must still turn autoStart on. stderr mentions autoStart, and show
  // confirms both flags are on.
  const CliResult encoded = RunCli({"encode", "-g", "2", "--set", "disableRx=1", "-o", file});
  EXPECT_EQ(encoded.exitCode, 0) << encoded.err;
  EXPECT_TRUE(Contains(encoded.err, "autoStart")) << encoded.err;
  const std::string shown = RunCli({"show", file, "-g", "2"}).out;
  EXPECT_TRUE(Contains(shown, "Auto Start: on\n")) << shown;
  EXPECT_TRUE(Contains(shown, "Disable RX: on\n")) << shown;
}

// Input without an end (a device on stdin) is bounded as files are, and an
// empty output path is a mistake in the command line, not a file that cannot
// be replaced: both exit 2 with a sentence.
TEST(CliInputBoundsTest, EndlessStdinAndEmptyPathsAreUsageErrors) {
  TempDir dir;
  const std::string out = (dir / "out.lb1").string();
  const struct {
    std::vector<std::string> args;
    std::string stdinText;
    const char* says;
  } cases[] = {
      {{"encode", "-", "-g", "2", "-o", out},
       std::string((16u << 20) + 1, ' '),
       "stdin is too large to be a configuration or plan (more than 16 MiB)"},
      {{"diff", "-", out}, std::string((16u << 20) + 1, ' '), "stdin is too large"},
      {{"encode", "-g", "2", "--output", ""}, "", "an empty path names no file"},
      {{"read", "--port", "/dev/null", "--output", ""}, "", "an empty path names no file"},
  };
  for (const auto& c : cases) {
    // Labels any failure with the first two arguments, for example "encode -" or "read --port".
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const CliResult result = RunCli(c.args, c.stdinText);
    // An endless stdin and an empty output path are both usage errors with exit 2, not I/O
    // failures with exit 1.
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
  }
  // Checked once after all cases, since none of them may create the file.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace larkbeam::test
