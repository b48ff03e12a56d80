// Fleet plans: each beacon's record is the base with its own fields over it,
// read by the rules of a JSON configuration (floats to the nearest 32-bit
// float, straight from their digits); every mistake is refused with the
// entry named, before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/ImageCodec.h"
#include "files/ConfigFile.h"
#include "files/ConfigFileImage.h"
#include "fleet/FleetPlan.h"
#include "record/ConfigJson.h"

namespace larkbeam::fleet {
namespace {

using record::ApplyConfigJson;

TEST(FleetPlanTest, EachBeaconIsTheBaseWithItsOwnFields) {
  const std::string text = R"({
    "base": {"speed": 15, "loopTime": 300, "txFrequency": 144.50000762939453},
    "noLimit": true,
    "beacons": [
      {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE ", "initialDelay": 0}},
      {"name": "fox2", "port": "/dev/ttyUSB1", "set": {"morseText": " MOI ", "speed": 12}}
    ]})";
  FleetPlan plan;
  std::string error;
  ASSERT_TRUE(ReadFleetPlan(text, "plan.json", false, plan, error)) << error;
  EXPECT_TRUE(plan.noLimit);
  ASSERT_EQ(plan.beacons.size(), 2u);
  BeaconConfig expected;
  ASSERT_TRUE(ApplyConfigJson(
      R"({"speed": 15, "loopTime": 300, "txFrequency": 144.50000762939453, "morseText": " MOE "})",
      expected, error));
  EXPECT_EQ(plan.beacons[0].config, expected);
  EXPECT_EQ(plan.beacons[1].config.speed, 12);
  EXPECT_EQ(plan.beacons[1].port, "/dev/ttyUSB1");
  BeaconConfig built;
  ASSERT_TRUE(BuildEntryConfig(plan, plan.beacons[0], DeviceGeneration::Gen2, built, error));
  EXPECT_EQ(built, expected);
}

struct BadPlan {
  const char* name;
  const char* text;
  bool onePort;
  const char* message;  // part of the error
};

void PrintTo(const BadPlan& c, std::ostream* os) { *os << c.name; }

class BadFleetPlanTest : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadFleetPlanTest, IsRefusedNamingTheEntry) {
  FleetPlan plan;
  std::string error;
  EXPECT_FALSE(ReadFleetPlan(GetParam().text, "plan.json", GetParam().onePort, plan, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

#define ENTRY(n, t) \
  R"({"name": ")" n R"(", "port": "/dev/)" n R"(", "set": {"morseText": ")" t R"("}})"

INSTANTIATE_TEST_SUITE_P(
    Plans, BadFleetPlanTest,
    ::testing::Values(
        BadPlan{"Malformed", R"({"beacons": [)", false, "malformed JSON"},
        BadPlan{"NotAnObject", R"([1])", false, "must be a JSON object"},
        BadPlan{"UnknownTopKey", R"({"beacon": []})", false, "unknown key \"beacon\""},
        BadPlan{"NoBeacons", R"({"base": {}, "beacons": []})", false, "names no beacon"},
        BadPlan{"BaseAndFrom", R"({"base": {}, "from": "x.lb1", "beacons": [)" ENTRY("a", "A") "]}",
                false, "either base or from"},
        BadPlan{"BadBase", R"({"base": {"speed": 1.5}, "beacons": [)" ENTRY("a", "A") "]}", false,
                "base: speed"},
        // A file that is not there is not called "not a configuration file".
        BadPlan{"MissingFrom", R"({"from": "no-such.lb1", "beacons": [)" ENTRY("a", "A") "]}",
                false, "from: no-such.lb1: cannot be opened: No such file or directory"},
        // The system would read the path up to the NUL: another file.
        BadPlan{"NulInFrom", R"({"from": "a.lb1\u0000x", "beacons": [)" ENTRY("a", "A") "]}", false,
                "from: the path \"a.lb1\\u0000x\" holds a NUL byte"},
        BadPlan{"UnknownEntryKey",
                R"({"beacons": [)" ENTRY("a", "A") R"(, {"name": "b", "port": "p", "colour": 1}]})",
                false, "beacons[1] (\"b\"): unknown key \"colour\""},
        BadPlan{"OutOfRange", R"({"beacons": [)" ENTRY("a", "A") R"(, {"name": "b", "port": "q",
                   "set": {"ledEnabled": 2}}]})",
                false, "beacons[1] (\"b\"): set: ledEnabled"},
        BadPlan{"UnknownField", R"({"beacons": [{"name": "a", "port": "p", "set": {"sped": 3}}]})",
                false, "beacons[0] (\"a\"): set: unknown key \"sped\""},
        BadPlan{"NoName", R"({"beacons": [{"port": "p"}]})", false, "beacons[0]: has no name"},
        BadPlan{"DuplicateName", R"({"beacons": [)" ENTRY("a", "A") "," ENTRY("a", "B") "]}", false,
                "beacons[1] (\"a\"): the name is already used by beacons[0]"},
        BadPlan{"DuplicatePort",
                R"({"beacons": [)" ENTRY("a", "A") R"(, {"name": "b", "port": "/dev/a",
                   "set": {"morseText": "B"}}]})",
                false, "beacons[1] (\"b\"): port /dev/a is already used by beacons[0] (\"a\")"},
        BadPlan{"NoPort", R"({"beacons": [{"name": "a"}]})", false,
                "beacons[0] (\"a\"): has no port"},
        BadPlan{"SameText", R"({"beacons": [)" ENTRY("a", " X ") "," ENTRY("b", " X ") "]}", true,
                "beacons[1] (\"b\"): would write the same Morse text \" X \" as beacons[0]"},
        BadPlan{"SameTextFromBase",
                R"({"base": {"morseText": " B "}, "beacons": [{"name": "a"}, {"name": "b"}]})",
                true, "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"DuplicateKeyInEntry", R"({"beacons": [{"name": "a", "port": "p", "port": "q"}]})",
                false, "duplicate key \"port\""},
        // A NUL would cut the port name where the system reads it; escapes
        // and C1 controls would act on the terminal that shows the name.
        BadPlan{"NulInPort", R"({"beacons": [{"name": "a", "port": "/tmp/fox1\u0000x"}]})", false,
                "port /tmp/fox1\\x00x holds a control character"},
        BadPlan{"EscapeInName", R"({"beacons": [{"name": "\u001b[2Jfox", "port": "p"}]})", false,
                "beacons[0]: name \\x1B[2Jfox holds a control character"},
        BadPlan{"C1InName", R"({"beacons": [{"name": "fox\u009b2J", "port": "p"}]})", false,
                "name fox\\u009B2J holds a control character"},
        // Names that would read as another name: a zero-width space, a
        // right-to-left override, a byte-order mark.
        BadPlan{"ZeroWidthInName", R"({"beacons": [{"name": "fox1\u200b", "port": "p"}]})", false,
                "name fox1\\u200B holds U+200B, which shows as nothing"},
        BadPlan{"OverrideInName", R"({"beacons": [{"name": "\u202efox", "port": "p"}]})", false,
                "holds U+202E"},
        BadPlan{"ByteOrderMarkInName", R"({"beacons": [{"name": "fo\ufeffx", "port": "p"}]})",
                false, "holds U+FEFF"},
        // Morse has no letter case, and blanks at the ends or doubled only
        // stretch a pause: these sound the same on air.
        BadPlan{"SameTextOtherCase",
                R"({"beacons": [)" ENTRY("a", " moe ") "," ENTRY("b", " MOE ") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text \" MOE \""},
        BadPlan{
            "SameTextOtherBlanks",
            R"({"beacons": [)" ENTRY("a", " A ") "," ENTRY("b", "A") "," ENTRY("c", "CQ  DE") "]}",
            false, "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"SameTextInnerBlanks",
                R"({"beacons": [)" ENTRY("a", "CQ DE X") "," ENTRY("b", " cq  de x") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text"},
        // Every letter of the beacon's character set has no case on air, and
        // every kind of blank is a blank.
        BadPlan{"SameTextAccentedCase",
                R"({"beacons": [)" ENTRY("a", "FOX\u00c4") "," ENTRY("b", "FOX\u00e4") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"SameTextAccentedCaseFirst",
                R"({"beacons": [)" ENTRY("a", "\u00c91") "," ENTRY("b", "\u00e91") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"SameTextTab", R"({"beacons": [)" ENTRY("a", "MOE\\t") "," ENTRY("b", "MOE") "]}",
                false, "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"SameTextNoBreakSpace",
                R"({"beacons": [)" ENTRY("a", "MO\u00a0E") "," ENTRY("b", "MO E") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text"},
        BadPlan{"SameTextLineEnds",
                R"({"beacons": [)" ENTRY("a", "MOE\\r\\n") "," ENTRY("b", "MOE") "]}", false,
                "beacons[1] (\"b\"): would write the same Morse text"}));

// The JSON reader would take a NUL for the end of the plan and never see
// what follows it.
TEST(FleetPlanTest, AnythingAfterANulIsRefused) {
  using namespace std::string_literals;
  FleetPlan plan;
  std::string error;
  EXPECT_FALSE(ReadFleetPlan(R"({"beacons": [)" ENTRY("a", "A") "]}\0{\"noLimit\": true}"s,
                             "plan.json", false, plan, error));
  EXPECT_NE(error.find("a NUL byte at offset"), std::string::npos) << error;
}

// A "from" file is read in its own layout, whatever the beacon's: the one its
// record names, the plan's "generation", or the one layout that makes sense
// of its bytes; a file that makes sense in neither is refused before any port
// opens, naming both readings.
TEST(FleetPlanTest, AFromFileIsReadInItsOwnLayout) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "larkbeam-fleet-plan-test";
  fs::create_directories(folder);
  BeaconConfig stored;
  stored.morseText = " BASE ";
  stored.speed = 11;
  stored.unlockCode = 1234;
  Image gen2{}, gen1{}, empty{};
  ASSERT_EQ(EncodeByGeneration(DeviceGeneration::Gen2, stored, false, gen2), EncodeResult::Encoded);
  BeaconConfig copy = stored;
  EncodeByGeneration(DeviceGeneration::Gen1, copy, false, gen1);
  copy.morseText.clear();
  EncodeByGeneration(DeviceGeneration::Gen2, copy, false, empty);
  const auto write = [&](const char* name, const Image& image, std::optional<DeviceGeneration> g) {
    std::string status;
    const std::string path = (folder / name).string();
    if (g) {
      ASSERT_TRUE(SaveImageFile(image, FileOrigin{*g, "", false}, path, status)) << status;
    } else {
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(ConfigFileBytes(image).data()), kConfigFileSize);
    }
  };
  write("recorded.lb1", gen2, DeviceGeneration::Gen3);
  write("plain1.lb1", gen1, std::nullopt);
  write("empty.lb1", empty, std::nullopt);

  const struct {
    const char* from;
    const char* extra;
    DeviceGeneration layout;
    const char* error;  // part of it
  } cases[] = {
      {"recorded.lb1", "", DeviceGeneration::Gen3, ""},
      {"plain1.lb1", "", DeviceGeneration::Gen1, ""},
      {"empty.lb1", R"(, "generation": 2)", DeviceGeneration::Gen2, ""},
      {"empty.lb1", "", DeviceGeneration::None,
       "makes sense in neither layout: as generation 1, text \"\""},
      {"recorded.lb1", R"(, "generation": 1)", DeviceGeneration::None,
       "records generation 3, not the stated generation 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + c.extra);
    FleetPlan plan;
    std::string error;
    const std::string text =
        std::string(R"({"from": ")") + c.from + "\"" + c.extra +
        R"(, "beacons": [{"name": "a", "port": "p", "set": {"morseText": " A "}}]})";
    const bool read = ReadFleetPlan(text, (folder / "plan.json").string(), false, plan, error);
    if (*c.error != '\0') {
      EXPECT_FALSE(read);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(plan.fromGeneration, c.layout);
    EXPECT_EQ(plan.notes.size(), c.layout == DeviceGeneration::Gen1 ? 1u : 0u);  // judged: said
    BeaconConfig built;
    // The beacon's generation does not change what the file asks.
    for (const DeviceGeneration beacon : {DeviceGeneration::Gen1, DeviceGeneration::Gen2}) {
      ASSERT_TRUE(BuildEntryConfig(plan, plan.beacons[0], beacon, built, error));
      EXPECT_EQ(built.speed, c.layout == DeviceGeneration::Gen1 ? 11 : 11);
      EXPECT_EQ(built.morseText, " A ");
    }
  }
  fs::remove_all(folder);
}

TEST(FleetPlanTest, TextsThatSoundDifferentAreNotTheSame) {
  FleetPlan plan;
  std::string error;
  EXPECT_TRUE(ReadFleetPlan(R"({"beacons": [)" ENTRY("a", "MOE") "," ENTRY("b", "MO E") "," ENTRY(
                                "c", "MOE5") "," ENTRY("d", "\u00e9") "," ENTRY("e", "\u00df") "]}",
                            "plan.json", false, plan, error))
      << error;
}

TEST(FleetPlanTest, OnePortRunsNeedNoPortsAndMayRepeatThem) {
  FleetPlan plan;
  std::string error;
  EXPECT_TRUE(ReadFleetPlan(
      R"({"beacons": [{"name": "a", "set": {"morseText": "A"}},
                      {"name": "b", "port": "x", "set": {"morseText": "B"}},
                      {"name": "c", "port": "x", "set": {"morseText": "C"}}]})",
      "plan.json", true, plan, error))
      << error;
}

}  // namespace
}  // namespace larkbeam::fleet
