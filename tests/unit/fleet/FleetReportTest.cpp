// The fleet report reads back to what was written (it feeds --retry-failed),
// with nulls for what is not known and the beacon's own bytes kept.
#include <gtest/gtest.h>

#include "fleet/FleetReport.h"

namespace larkbeam::fleet {
namespace {

TEST(FleetReportTest, ReadsBackWhatWasWritten) {
  std::vector<BeaconOutcome> outcomes(3);
  outcomes[0] = {"fox1",
                 "/dev/ttyUSB0",
                 DeviceGeneration::Gen2,
                 BeaconResult::Verified,
                 "Config Written Successfully!",
                 "/state/b1.lb1",
                 {"warning: unlockCode: 1234 given; a generation 1 beacon has no such setting"}};
  outcomes[1] = {"fox2",
                 "COM4",
                 DeviceGeneration::Gen1,
                 BeaconResult::Failed,
                 "Version Read : \xE9t\xE9\r\n",
                 std::nullopt,
                 {}};
  outcomes[2] = {"fox3", "", DeviceGeneration::None, BeaconResult::NotDone, "", std::nullopt, {}};
  const std::string json = FleetReportJson(outcomes, "sha256:00ff");
  EXPECT_NE(json.find(R"("generation": null)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("result": "not done")"), std::string::npos) << json;
  std::vector<BeaconOutcome> back;
  std::string digest, error;
  ASSERT_TRUE(ReadFleetReport(json, back, digest, error)) << error;
  EXPECT_EQ(digest, "sha256:00ff");
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, outcomes[i].name);
    EXPECT_EQ(back[i].port, outcomes[i].port);
    EXPECT_EQ(back[i].generation, outcomes[i].generation);
    EXPECT_EQ(back[i].result, outcomes[i].result);
    EXPECT_EQ(back[i].status, outcomes[i].status);
    EXPECT_EQ(back[i].backup, outcomes[i].backup);
    EXPECT_EQ(back[i].warnings, outcomes[i].warnings);
  }
  const std::string table = FleetReportTable(outcomes);
  EXPECT_NE(table.find("fox2    COM4"), std::string::npos) << table;
  EXPECT_NE(table.find("\\r\\n"), std::string::npos) << table;
  // The warnings follow the table, each under its beacon's name.
  EXPECT_NE(table.find("\nfox1: warning: unlockCode: 1234 given"), std::string::npos) << table;
}

// A report may come from anywhere: nothing in a name or port reaches the
// terminal as a control sequence.
TEST(FleetReportTest, TheTableShowsControlCharactersEscaped) {
  std::vector<BeaconOutcome> outcomes(1);
  outcomes[0].name = "\x1b[2Jfox\xc2\x9b";
  outcomes[0].port = "/tmp/p\x07";
  const std::string table = FleetReportTable(outcomes);
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_EQ(table.find('\x07'), std::string::npos) << table;
  EXPECT_NE(table.find("\\x1B[2Jfox\\u009B  /tmp/p\\x07"), std::string::npos) << table;
}

// Paths with a NUL would name another file, and a NUL would hide what
// follows it from the JSON reader.
TEST(FleetReportTest, OtherDocumentsAreRefused) {
  using namespace std::string_literals;
  for (const std::string& text :
       {""s, "[]"s, R"({"beacons": 1})"s, R"({"beacons": [{"name": "a"}]})"s,
        R"({"beacons": [{"name": "a", "result": "done"}]})"s,
        R"({"beacons": [{"name": "a", "result": "failed", "backup": "/s/b.lb1\u0000x"}]})"s,
        R"({"beacons": [{"name": "a", "result": "failed", "port": "/dev/x\u0000y"}]})"s,
        "{\"beacons\": []}\0{\"beacons\": 1}"s}) {
    std::vector<BeaconOutcome> outcomes;
    std::string digest, error;
    EXPECT_FALSE(ReadFleetReport(text, outcomes, digest, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace larkbeam::fleet
