// larkbeam fleet against several virtual beacons at once, in real time: a
// five-beacon plan programmed in parallel, a one-port plan driven through
// stdin, a silent beacon and a missing port among good ones, Ctrl-C in the
// middle, and plans refused before any port is touched.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "CliSupport.h"
#include "LayoutModel.h"
#include "SimHarness.h"
#include "TerminalScreen.h"

namespace larkbeam::test {
namespace {

using Json = nlohmann::json;
using std::chrono::milliseconds;

class CliFleetTest : public ::testing::Test {
 protected:
  // Starts `count` beacons, each keeping its image in a file.
  void Launch(int count, const std::vector<SimConfig>& special = {}) {
    for (int i = 0; i < count; ++i) {
      SimConfig config = i < static_cast<int>(special.size()) ? special[i] : SimConfig();
      sims_.push_back(std::make_unique<SimHarness>(config.WithEeprom()));
      ASSERT_TRUE(sims_.back()->Start()) << sims_.back()->Error();
    }
  }
  void TearDown() override {
    for (auto& sim : sims_)
      if (sim->Running()) {
        EXPECT_EQ(sim->Stop(), 0) << sim->StderrText();
      }
  }
  std::string State() const { return "XDG_STATE_HOME=" + (dir_ / "state").string(); }
  // What `larkbeam encode` makes of a JSON configuration, without the header.
  std::string Encoded(const std::string& json, int generation = 2) {
    const std::string in = dir_.Write("expected.json", json);
    const std::string out = (dir_ / "expected.lb1").string();
    EXPECT_EQ(RunCli({"encode", in, "-g", std::to_string(generation), "-o", out}).exitCode, 0);
    return ReadFile(out).substr(8, 256);
  }
  std::string Stored(std::size_t sim) {
    const auto image = sims_[sim]->ReadEeprom();
    return image ? std::string(image->begin(), image->end()) : std::string();
  }

  std::vector<std::unique_ptr<SimHarness>> sims_;
  TempDir dir_;
};

TEST_F(CliFleetTest, FiveBeaconsAreProgrammedAtOnceEachWithItsOwnFields) {
  Launch(5);
  const std::string base = R"("speed": 15, "loopTime": 300, "txFrequency": 144.5)";
  const std::vector<std::string> own = {
      R"("morseText": " MOE ", "initialDelay": 0)", R"("morseText": " MOI ", "initialDelay": 1)",
      R"("morseText": " MOS ", "initialDelay": 2)", R"("morseText": " MOH ", "initialDelay": 3)",
      R"("morseText": " MO5 ", "initialDelay": 4, "unlockCode": 1234)"};
  std::string beacons;
  for (std::size_t i = 0; i < own.size(); ++i)
    beacons += std::string(i ? "," : "") + R"({"name": "fox)" + std::to_string(i + 1) +
               R"(", "port": ")" + sims_[i]->DevicePath() + R"(", "set": {)" + own[i] + "}}";
  const std::string plan =
      dir_.Write("plan.json", "{\"base\": {" + base + "}, \"beacons\": [" + beacons + "]}");

  const CliResult result = RunCli({"fleet", plan, "--json"}, "", {State()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Json report = Json::parse(result.out);
  ASSERT_EQ(report["beacons"].size(), 5u) << result.out;
  for (std::size_t i = 0; i < 5; ++i) {
    const Json& row = report["beacons"][i];
    EXPECT_EQ(row["name"], "fox" + std::to_string(i + 1));
    EXPECT_EQ(row["port"], sims_[i]->DevicePath());
    EXPECT_EQ(row["generation"], 2);
    EXPECT_EQ(row["result"], "verified");
    EXPECT_EQ(row["status"], "Config Written Successfully!");
    ASSERT_TRUE(row["backup"].is_string()) << row;
    // Each backup holds that beacon's factory image.
    const Image factory = FactoryImage(2);
    EXPECT_EQ(ReadFile(row["backup"].get<std::string>()).substr(8, 256),
              std::string(factory.begin(), factory.end()));
    EXPECT_EQ(Stored(i), Encoded("{" + base + ", " + own[i] + "}")) << "fox" << i + 1;
  }
  // Progress names each beacon on plain lines when stderr is no terminal.
  EXPECT_TRUE(Contains(result.err, "fox5: Config Written Successfully!\n")) << result.err;
}

TEST_F(CliFleetTest, OnePortPlanFollowsTheUserAndPointsOutABeaconWrittenTwice) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"base": {"speed": 12}, "beacons": [
      {"name": "fox1", "set": {"morseText": " MOE "}},
      {"name": "fox2", "set": {"morseText": " MOI "}},
      {"name": "fox3", "set": {"morseText": " MOS "}}]})");
  // Enter for fox1; Enter for fox2, but the same beacon is still attached:
  // refused once, then written on "y"; fox3 is skipped.
  const CliResult result = RunCli({"fleet", plan, "--port", sims_[0]->DevicePath(), "--no-backup"},
                                  "\n\n\n\ny\ns\n", {State()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err, "Connect fox1 to " + sims_[0]->DevicePath())) << result.err;
  const std::string pointed = "holds \" MOE \", written to fox1 in this run";
  const std::size_t first = result.err.find(pointed);
  ASSERT_NE(first, std::string::npos) << result.err;
  EXPECT_NE(result.err.find(pointed, first + 1), std::string::npos) << result.err;
  EXPECT_TRUE(Contains(result.out, "fox1    ")) << result.out;
  EXPECT_TRUE(Contains(result.out, "verified")) << result.out;
  EXPECT_TRUE(Contains(result.out, "not done")) << result.out;
  EXPECT_EQ(Stored(0), Encoded(R"({"speed": 12, "morseText": " MOI "})"));
}

TEST_F(CliFleetTest, ASilentBeaconAndAMissingPortFailOnlyThemselves) {
  Launch(3, {SimConfig(), SimConfig().Fault("silent"), SimConfig()});
  const std::string missing = (dir_ / "ttyGone").string();
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "a", "port": ")" + sims_[0]->DevicePath() +
                                                       R"(", "set": {"morseText": "A"}},
      {"name": "quiet", "port": ")" + sims_[1]->DevicePath() +
                                                       R"(", "set": {"morseText": "Q"}},
      {"name": "gone", "port": ")" + missing + R"(", "set": {"morseText": "G"}},
      {"name": "c", "port": ")" + sims_[2]->DevicePath() +
                                                       R"(", "set": {"morseText": "C"}}]})");
  const CliResult first = RunCli({"fleet", plan, "--json", "--no-backup"}, "", {State()});
  EXPECT_EQ(first.exitCode, 1) << first.err;
  const Json report = Json::parse(first.out);
  ASSERT_EQ(report["beacons"].size(), 4u);
  EXPECT_EQ(report["beacons"][0]["result"], "verified");
  EXPECT_EQ(report["beacons"][1]["result"], "failed");
  EXPECT_EQ(report["beacons"][1]["status"], "Larkbeam not found : ()");
  EXPECT_TRUE(report["beacons"][1]["generation"].is_null());
  EXPECT_EQ(report["beacons"][2]["result"], "failed");
  EXPECT_EQ(report["beacons"][2]["status"],
            "Could not open Com Port " + missing + " (no such port)");
  EXPECT_EQ(report["beacons"][3]["result"], "verified");
  EXPECT_EQ(Stored(2), Encoded(R"({"morseText": "C"})"));

  // Retrying the failures only reads the verified beacons back: they still
  // hold the plan's configuration, so nothing is written to them.
  const std::string earlier = dir_.Write("report.json", first.out);
  const Bytes before = sims_[0]->Received();
  const CliResult retry =
      RunCli({"fleet", plan, "--json", "--retry-failed", earlier, "--no-backup"}, "", {State()});
  EXPECT_EQ(retry.exitCode, 1) << retry.err;
  const Bytes after = sims_[0]->Received();
  EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
            (Bytes{0x1B, 'V', 0x1B, 'U'}));
  const Json row = Json::parse(retry.out)["beacons"][0];
  EXPECT_EQ(row["result"], "verified");
  EXPECT_EQ(row["status"],
            "read back: already holds this plan's configuration; nothing was written");
  EXPECT_EQ(Json::parse(retry.out)["beacons"][1]["result"], "failed");
}

// A report counts only for the plan it was made from: another plan's (same
// names and ports, other values), a hand-made one or one naming a beacon
// twice is refused before any port is opened.
TEST_F(CliFleetTest, ARetryTakesOnlyAReportOfThisPlan) {
  Launch(1);
  const std::string beacon = R"({"name": "a", "port": ")" + sims_[0]->DevicePath() + R"("})";
  const std::string plan =
      dir_.Write("plan.json", R"({"base": {"speed": 12}, "beacons": [)" + beacon + "]}");
  const CliResult first = RunCli({"fleet", plan, "--json", "--no-backup"}, "", {State()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const Json report = Json::parse(first.out);
  const std::string other =
      dir_.Write("other.json", R"({"base": {"speed": 13}, "beacons": [)" + beacon + "]}");
  Json handMade = report;
  handMade.erase("plan");
  Json twice = report;
  twice["beacons"].push_back(report["beacons"][0]);
  const struct {
    const char* name;
    std::string plan;
    Json report;
    const char* message;
  } cases[] = {
      {"OtherPlan", other, report, "made from another plan"},
      {"HandMade", plan, handMade, "names no plan"},
      {"Twice", plan, twice, "names beacon \"a\" twice"},
  };
  const std::size_t before = sims_[0]->Received().size();
  for (const auto& c : cases) {
    const std::string path = dir_.Write("report.json", c.report.dump());
    const CliResult retry =
        RunCli({"fleet", c.plan, "--retry-failed", path, "--no-backup"}, "", {State()});
    EXPECT_EQ(retry.exitCode, 2) << c.name << "\n" << retry.err;
    EXPECT_TRUE(Contains(retry.err, c.message)) << c.name << "\n" << retry.err;
    EXPECT_TRUE(retry.out.empty()) << c.name << "\n" << retry.out;
  }
  EXPECT_EQ(sims_[0]->Received().size(), before);
}

TEST_F(CliFleetTest, CtrlCFinishesTheWritesUnderWayAndStartsNoOther) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "fox1", "set": {"morseText": " MOE "}},
      {"name": "fox2", "set": {"morseText": " MOI "}}]})");
  CliProcess fleet;
  fleet.SetEnv(State());
  ASSERT_TRUE(fleet.Start({"fleet", plan, "--port", sims_[0]->DevicePath(), "--auto", "--json"}));
  ASSERT_TRUE(fleet.WaitForErr("Writing Config : **", milliseconds(30000))) << fleet.Err();
  fleet.Signal(SIGINT);
  const CliResult result = fleet.Wait();
  EXPECT_EQ(result.exitCode, 130) << result.err;
  const Json report = Json::parse(result.out);
  EXPECT_EQ(report["beacons"][0]["result"], "verified");
  EXPECT_EQ(report["beacons"][1]["result"], "not done");
  EXPECT_EQ(Stored(0), Encoded(R"({"morseText": " MOE "})"));
}

// With --auto a beacon refused for one entry (a text it cannot hold) is not
// taken for the next: the tool waits for another beacon, as after a write.
TEST_F(CliFleetTest, AutoWaitsForAnotherBeaconAfterARefusal) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "f1", "set": {"morseText": ")" + std::string(64, 'E') +
                                                       R"("}},
      {"name": "f2", "set": {"morseText": " MOI "}}]})");
  CliProcess fleet;
  fleet.SetEnv(State());
  ASSERT_TRUE(fleet.Start({"fleet", plan, "--port", sims_[0]->DevicePath(), "--auto", "--json"}));
  ASSERT_TRUE(
      fleet.WaitForErr("is still the one refused for f1; waiting for f2", milliseconds(60000)))
      << fleet.Err();
  fleet.Signal(SIGINT);
  const CliResult result = fleet.Wait();
  EXPECT_EQ(result.exitCode, 130) << result.err;
  EXPECT_FALSE(sims_[0]->ReadEeprom().has_value()) << result.err;  // f2 never went to it
}

// A "from" file made for one generation is checked against each beacon's
// own: a beacon of the other generation fails with the reason and is not
// written, the others go on. --force sends the file's bytes as they are (so
// nothing can be set on top), and the beacon is then judged by what the file
// asks in its own layout, which it does not hold: never "verified".
TEST_F(CliFleetTest, AFromFileIsCheckedAgainstEachBeaconsGeneration) {
  Launch(2, {SimConfig().Generation(1), SimConfig().Generation(2)});
  const std::string in = dir_.Write("event.json", R"({"speed": 12})");
  const std::string file = (dir_ / "event2.lb1").string();
  ASSERT_EQ(RunCli({"encode", in, "-g", "2", "-o", file}).exitCode, 0);
  const std::string plan = dir_.Write("plan.json", R"({"from": "event2.lb1", "beacons": [
      {"name": "old", "port": ")" + sims_[0]->DevicePath() +
                                                       R"(", "set": {"morseText": " MOE "}},
      {"name": "new", "port": ")" + sims_[1]->DevicePath() +
                                                       R"(", "set": {"morseText": " MOI "}}]})");
  const CliResult refused = RunCli({"fleet", plan, "--json", "--no-backup"}, "", {State()});
  EXPECT_EQ(refused.exitCode, 1) << refused.err;
  const Json report = Json::parse(refused.out);
  EXPECT_EQ(report["beacons"][0]["result"], "failed");
  EXPECT_TRUE(Contains(report["beacons"][0]["status"],
                       "event2.lb1 was made for a generation 2 or 3 beacon"))
      << report;
  EXPECT_FALSE(sims_[0]->ReadEeprom().has_value());  // nothing stored
  EXPECT_EQ(report["beacons"][1]["result"], "verified");

  const CliResult setOnTop =
      RunCli({"fleet", plan, "--json", "--no-backup", "--force"}, "", {State()});
  EXPECT_EQ(setOnTop.exitCode, 1) << setOnTop.err;
  EXPECT_TRUE(Contains(setOnTop.err, "nothing can be set on top of a file made for another layout"))
      << setOnTop.err;
  EXPECT_FALSE(sims_[0]->ReadEeprom().has_value());

  const std::string bare = dir_.Write("bare.json", R"({"from": "event2.lb1", "beacons": [
      {"name": "old", "port": ")" + sims_[0]->DevicePath() +
                                                       R"("}]})");
  const CliResult forced =
      RunCli({"fleet", bare, "--json", "--no-backup", "--force"}, "", {State()});
  EXPECT_EQ(forced.exitCode, 1) << forced.err;
  const Json forcedReport = Json::parse(forced.out);
  EXPECT_EQ(forcedReport["beacons"][0]["result"], "failed");
  EXPECT_TRUE(Contains(forcedReport["beacons"][0]["status"], "the beacon holds")) << forcedReport;
  EXPECT_EQ(Stored(0), ReadFile(file).substr(8, 256));  // the bytes, as they are
}

// A beacon refused for a text it cannot hold is named with the refusal,
// and no notice of a cut that never happens is printed.
TEST_F(CliFleetTest, ARefusedBeaconShowsOnlyItsRefusalUnderItsName) {
  Launch(2);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "long", "port": ")" + sims_[0]->DevicePath() +
                                                       R"(", "set": {"morseText": ")" +
                                                       std::string(61, 'E') + R"("}},
      {"name": "short", "port": ")" + sims_[1]->DevicePath() +
                                                       R"(", "set": {"morseText": " MOI "}}]})");
  const CliResult result = RunCli({"fleet", plan, "--json", "--no-backup"}, "", {State()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_FALSE(Contains(result.err, "runcated")) << result.err;
  EXPECT_TRUE(Contains(result.err, "long: larkbeam: morseText: 61 characters")) << result.err;
  const Json report = Json::parse(result.out);
  EXPECT_EQ(report["beacons"][0]["result"], "failed");
  EXPECT_EQ(report["beacons"][0]["status"],
            "morseText: 61 characters, but a generation 2 beacon holds at most 60; nothing was "
            "written");
  EXPECT_FALSE(sims_[0]->ReadEeprom().has_value());
  EXPECT_EQ(report["beacons"][1]["result"], "verified");
}

// The port lost in the middle of a write: the report says so, that the
// beacon may be partly written, and where its previous configuration is.
TEST_F(CliFleetTest, APortLostMidWriteIsReportedAsAPartlyWrittenBeaconWithItsBackup) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "k2", "port": ")" + sims_[0]->DevicePath() +
                                                       R"(", "set": {"morseText": " MOE "}}]})");
  CliProcess fleet;
  fleet.SetEnv(State());
  ASSERT_TRUE(fleet.Start({"fleet", plan, "--json"}));
  ASSERT_TRUE(fleet.WaitForErr("Writing Config : **", milliseconds(30000))) << fleet.Err();
  ASSERT_EQ(kill(sims_[0]->Pid(), SIGKILL), 0);
  const CliResult result = fleet.Wait();
  EXPECT_EQ(sims_[0]->Stop(), 128 + SIGKILL);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  const Json row = Json::parse(result.out)["beacons"][0];
  EXPECT_EQ(row["result"], "failed");
  const std::string status = row["status"];
  EXPECT_TRUE(Contains(status, "was lost: ")) << status;
  // In words, not by the port's step names ("Write: Failed 2").
  EXPECT_FALSE(Contains(status, "Failed")) << status;
  EXPECT_FALSE(Contains(status, "ComPort")) << status;
  EXPECT_TRUE(Contains(status, "may hold a partly written configuration")) << status;
  ASSERT_TRUE(row["backup"].is_string()) << row;
  EXPECT_TRUE(Contains(status, row["backup"].get<std::string>())) << status;
}

// With --auto, the beacon just programmed stays attached and is looked at
// again; unplugged while it is read, the next entry is not connected yet,
// not failed.
TEST_F(CliFleetTest, AutoTakesAPortLostWhileWaitingAsNotConnectedYet) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "fox1", "set": {"morseText": " MOE "}},
      {"name": "fox2", "set": {"morseText": " MOI "}}]})");
  CliProcess fleet;
  fleet.SetEnv(State());
  ASSERT_TRUE(fleet.Start(
      {"fleet", plan, "--port", sims_[0]->DevicePath(), "--auto", "--json", "--no-backup"}));
  // fox1 ends (its read-back may take a second read on a loaded machine),
  // then fox2's look at the beacon still attached identifies and reads; the
  // sim goes while that reply is under way. The read comes seven ticks after
  // the waiting line at the least, so what came before the line is fox1's.
  ASSERT_TRUE(fleet.WaitForErr("Waiting for fox2", milliseconds(60000))) << fleet.Err();
  const std::size_t fox1Bytes = sims_[0]->Received().size();
  const Bytes read = {0x1B, 'U'};
  bool looking = false;
  for (int i = 0; i < 3000 && !looking; ++i) {
    const Bytes received = sims_[0]->Received();
    looking =
        Count(Bytes(received.begin() + static_cast<std::ptrdiff_t>(fox1Bytes), received.end()),
              read) >= 1;
    if (!looking) std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_TRUE(looking) << fleet.Err();
  sims_[0]->HoldDevice();  // the tool looks at the port again while it waits
  ASSERT_EQ(kill(sims_[0]->Pid(), SIGKILL), 0);
  EXPECT_EQ(sims_[0]->Stop(), 128 + SIGKILL);
  // Waiting goes on for fox2 until Ctrl-C.
  std::this_thread::sleep_for(milliseconds(1500));
  fleet.Signal(SIGINT);
  const CliResult result = fleet.Wait();
  EXPECT_EQ(result.exitCode, 130) << result.err;
  const Json report = Json::parse(result.out);
  EXPECT_EQ(report["beacons"][0]["result"], "verified");
  EXPECT_EQ(report["beacons"][1]["result"], "not done") << result.err;
  // Nothing was lost: the tool waits for the next beacon, and says so.
  EXPECT_FALSE(Contains(result.err, "was lost")) << result.err;
  EXPECT_TRUE(Contains(result.err, "waiting for fox2")) << result.err;
}

// At the one-port prompt only the answers it names act: a slip is asked
// again, never taken for Enter; case and blanks do not matter, and the
// letters may be written out.
TEST_F(CliFleetTest, OnePortPromptActsOnlyOnItsAnswers) {
  Launch(1);
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "fox1", "set": {"morseText": " MOE "}},
      {"name": "fox2", "set": {"morseText": " MOI "}}]})");
  // "x" and "y": not answers; " S ": skip fox1; "Quit": stop at fox2.
  const CliResult result = RunCli({"fleet", plan, "--port", sims_[0]->DevicePath(), "--no-backup"},
                                  "x\ny\n S \nQuit\n", {State()});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Contains(result.err,
                       "\"x\" is not an answer here: Enter programs fox1, s skips it, "
                       "q stops here\n"))
      << result.err;
  EXPECT_TRUE(Contains(result.err, "\"y\" is not an answer here")) << result.err;
  EXPECT_TRUE(Contains(result.err, "Connect fox2 to ")) << result.err;
  EXPECT_TRUE(sims_[0]->Received().empty());  // no beacon was even looked at
  const Json report =
      Json::parse(RunCli({"fleet", plan, "--port", sims_[0]->DevicePath(), "--no-backup", "--json"},
                         "q\n", {State()})
                      .out);
  EXPECT_EQ(report["beacons"][0]["result"], "not done");
  EXPECT_TRUE(sims_[0]->Received().empty());
}

// A plan's "from" path is checked whole before any port is touched: a NUL
// in it (which the system would read as the end, naming another file) is
// refused, and a file that is not there is said to be missing.
TEST_F(CliFleetTest, AFromPathIsCheckedWholeBeforeAnyPortIsTouched) {
  Launch(1);
  const std::string file = (dir_ / "a.lb1").string();
  ASSERT_EQ(RunCli({"encode", "-g", "2", "--set", "speed=9", "-o", file}).exitCode, 0);
  const struct {
    const char* from;
    const char* says;
    const char* neverSays;
  } cases[] = {
      {"a.lb1\\u0000x", "holds a NUL byte", "Config Written"},
      {"missing.lb1", "missing.lb1: cannot be opened: No such file or directory",
       "not a configuration file"},
  };
  for (const auto& c : cases) {
    const std::string plan =
        dir_.Write("plan.json", std::string(R"({"from": ")") + c.from +
                                    R"(", "beacons": [{"name": "a", "port": ")" +
                                    sims_[0]->DevicePath() + R"("}]})");
    const CliResult result = RunCli({"fleet", plan, "--no-backup"}, "", {State()});
    EXPECT_EQ(result.exitCode, 2) << c.from << "\n" << result.err;
    EXPECT_TRUE(Contains(result.err, c.says)) << c.from << "\n" << result.err;
    EXPECT_FALSE(Contains(result.err, c.neverSays)) << c.from << "\n" << result.err;
  }
  EXPECT_TRUE(sims_[0]->Received().empty());
  EXPECT_FALSE(sims_[0]->ReadEeprom().has_value());
}

// On a terminal the rows are drawn over and over; a warning (a setting the
// beacon cannot hold) stays on the screen above them and is repeated after
// the table, and the report carries it.
TEST_F(CliFleetTest, WarningsStayOnTheScreenAndInTheSummary) {
  Launch(2, {SimConfig().Generation(1), SimConfig().Generation(2)});
  const std::string plan = dir_.Write("plan.json",
                                      R"({"beacons": [
      {"name": "old", "port": ")" + sims_[0]->DevicePath() +
                                          R"(", "set": {"morseText": " MOE ", "unlockCode": 1234}},
      {"name": "new", "port": ")" + sims_[1]->DevicePath() +
                                          R"(", "set": {"morseText": " MOI "}}]})");
  const std::string warning =
      "old: warning: unlockCode: 1234 given; a generation 1 beacon has no such setting";
  const CliResult shown = RunCliOnTerminal({"fleet", plan, "--no-backup"}, 100, {State()});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  const std::vector<std::string> screen = TerminalScreen(shown.err);
  std::string all;
  for (const std::string& line : screen) all += line + "\n";
  EXPECT_TRUE(Contains(all, warning + "\n")) << all;
  EXPECT_TRUE(Contains(all, "old: verified: Config Written Successfully!\n")) << all;
  EXPECT_TRUE(Contains(shown.out, "\n" + warning + "\n")) << shown.out;
  EXPECT_FALSE(Contains(shown.out, "new: warning")) << shown.out;

  const CliResult json = RunCli({"fleet", plan, "--no-backup", "--json"}, "", {State()});
  const Json report = Json::parse(json.out);
  ASSERT_TRUE(report["beacons"][0].contains("warnings")) << json.out;
  EXPECT_EQ(report["beacons"][0]["warnings"],
            Json::array({"warning: unlockCode: 1234 given; a generation 1 beacon has no such "
                         "setting"}));
  EXPECT_EQ(report["beacons"][1]["warnings"], Json::array());
}

// Two ports whose names end alike (links of the same name in two folders)
// back up at the same moment: each backup has a name of its own, naming its
// port apart, and holds its own beacon's image.
TEST_F(CliFleetTest, BeaconsOnPortsOfTheSameNameKeepTheirOwnBackups) {
  Image first = FactoryImage(2), second = FactoryImage(2);
  first[19] = 12;  // the speed: two beacons told apart by their images
  second[19] = 13;
  Launch(2, {SimConfig().WithLink().WithEeprom(first), SimConfig().WithLink().WithEeprom(second)});
  ASSERT_EQ(sims_[0]->LinkPath().filename(), sims_[1]->LinkPath().filename());
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [
      {"name": "a", "port": ")" + sims_[0]->LinkPath().string() +
                                                       R"(", "set": {"morseText": "A"}},
      {"name": "b", "port": ")" + sims_[1]->LinkPath().string() +
                                                       R"(", "set": {"morseText": "B"}}]})");
  const CliResult result = RunCli({"fleet", plan, "--json"}, "", {State()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Json report = Json::parse(result.out);
  const std::string a = report["beacons"][0]["backup"], b = report["beacons"][1]["backup"];
  EXPECT_NE(a, b);
  const auto portPart = [](const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return name.substr(21, name.find("_gen") - 21);  // after "2026-12-12_16-53-07Z_"
  };
  EXPECT_NE(portPart(a), portPart(b)) << a << "\n" << b;
  EXPECT_EQ(ReadFile(a).substr(8, 256), std::string(first.begin(), first.end()));
  EXPECT_EQ(ReadFile(b).substr(8, 256), std::string(second.begin(), second.end()));
}

// --check reads and checks the plan as a run would, says what it found and
// opens no port: beacons started together on one frequency are named pair
// by pair, beacons taking turns are not, and a plan that cannot keep its
// turns is refused (exit 2) as a run refuses it.
TEST_F(CliFleetTest, CheckSaysWhatThePlanDoesOnAirAndOpensNoPort) {
  Launch(2);
  std::string beacons;
  for (int i = 0; i < 5; ++i) {
    const std::string port =
        i < 2 ? sims_[i]->DevicePath() : (dir_ / ("ttyGone" + std::to_string(i))).string();
    beacons += std::string(i ? "," : "") + R"({"name": "fox)" + std::to_string(i + 1) +
               R"(", "port": ")" + port + R"(", "set": {"morseText": " MO)" +
               std::string(1, "EISH5"[i]) + R"( "}})";
  }
  const std::string base = R"({"base": {"speed": 12, "txFrequency": 144.5, "loopTime": 300)";
  const std::string turns = R"(}, "turns": {"slotMinutes": 1})";
  const struct {
    const char* name;
    std::string head;  // the plan before its beacons
    int exitCode;
    std::string err;  // part of stderr; no warning in it when empty
    std::string out;
  } cases[] = {
      {"Together", base + "}", 0,
       "larkbeam: warning: beacons[0] (\"fox1\") and beacons[1] (\"fox2\") are on air together "
       "on 144.500 MHz at 0:00:00\n",
       " holds 5 beacons (10 warnings); no port was opened\n"},
      {"TakingTurns", base + turns, 0, "", " holds 5 beacons; no port was opened\n"},
      // 65 s of tones and " MOE " (3.9 s) in a slot of a minute.
      {"SlotTooShort", base + R"(, "tonesDuration": 65)" + turns, 2,
       "beacons[0] (\"fox1\"): its transmission takes 68.9 s", ""},
  };
  for (const auto& c : cases) {
    const std::string text = c.head + R"(, "beacons": [)" + beacons + "]}";
    const std::string plan = dir_.Write("plan.json", text);
    const CliResult result = RunCli({"fleet", "--check", plan}, "", {State()});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.err;
    if (c.err.empty()) {
      EXPECT_FALSE(Contains(result.err, "warning")) << c.name << "\n" << result.err;
    } else {
      EXPECT_TRUE(Contains(result.err, c.err)) << c.name << "\n" << result.err;
    }
    EXPECT_EQ(result.out, c.out.empty() ? "" : plan + c.out) << c.name;
  }
  for (auto& sim : sims_) {
    EXPECT_TRUE(sim->Received().empty());
    EXPECT_FALSE(sim->ReadEeprom().has_value());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "state"));  // no backup folder either
}

// A plan whose beacons take turns: each beacon holds the loop of all slots
// and waits for its own (judged by the tests' own reading of the layout); the
// report shows the slots and takes a retry as before.
TEST_F(CliFleetTest, BeaconsTakingTurnsEachHoldTheirSlot) {
  Launch(2);
  const std::string plan = dir_.Write(
      "plan.json", R"({"base": {"speed": 12, "loopTime": 30}, "turns": {"slotMinutes": 2},
      "beacons": [
      {"name": "fox1", "port": ")" +
                       sims_[0]->DevicePath() +
                       R"(", "set": {"morseText": " MOE "}},
      {"name": "fox2", "port": ")" +
                       sims_[1]->DevicePath() + R"(", "set": {"morseText": " MOI "}}]})");
  const CliResult result = RunCli({"fleet", plan, "--json", "--no-backup"}, "", {State()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(Contains(result.err, "warning")) << result.err;
  const Json report = Json::parse(result.out);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Json& row = report["beacons"][i];
    EXPECT_EQ(row["result"], "verified");
    EXPECT_EQ(row["slot"], Json::parse(i == 0 ? R"({"start": "0:00", "minutes": 2})"
                                              : R"({"start": "0:02", "minutes": 2})"));
    const std::optional<Image> stored = sims_[i]->ReadEeprom();
    ASSERT_TRUE(stored.has_value());
    const BeaconConfig held = model::Decode(2, *stored);
    EXPECT_EQ(held.loopTime, 240);  // two slots of two minutes, in seconds
    EXPECT_EQ(held.initialDelay, static_cast<std::int32_t>(2 * i));
    EXPECT_EQ(held.morseText, i == 0 ? " MOE " : " MOI ");
    EXPECT_EQ(held.speed, 12);
  }
  // The report feeds a retry: both beacons still hold the plan, so nothing
  // is written to either.
  const std::string earlier = dir_.Write("report.json", result.out);
  const CliResult retry =
      RunCli({"fleet", plan, "--retry-failed", earlier, "--no-backup"}, "", {State()});
  EXPECT_EQ(retry.exitCode, 0) << retry.err;
  EXPECT_TRUE(Contains(retry.out, "slot")) << retry.out;
  EXPECT_TRUE(Contains(retry.out, "0:02-0:04")) << retry.out;
  EXPECT_TRUE(Contains(retry.out, "already holds this plan's configuration")) << retry.out;
}

struct BadPlanCase {
  const char* name;
  const char* beacons;  // %0 and %1 stand for the two sims' ports
  const char* message;
};

void PrintTo(const BadPlanCase& c, std::ostream* os) { *os << c.name; }

class CliBadPlanTest : public CliFleetTest, public ::testing::WithParamInterface<BadPlanCase> {};

TEST_P(CliBadPlanTest, IsRefusedBeforeAnyPortIsTouched) {
  Launch(2);
  std::string beacons = GetParam().beacons;
  for (int i = 0; i < 2; ++i)
    for (std::size_t at; (at = beacons.find("%" + std::to_string(i))) != std::string::npos;)
      beacons.replace(at, 2, sims_[i]->DevicePath());
  const std::string plan = dir_.Write("plan.json", R"({"beacons": [)" + beacons + "]}");
  const CliResult result = RunCli({"fleet", plan}, "", {State()});
  EXPECT_EQ(result.exitCode, 2) << result.err;
  EXPECT_TRUE(Contains(result.err, GetParam().message)) << result.err;
  EXPECT_TRUE(result.out.empty()) << result.out;
  for (auto& sim : sims_) EXPECT_TRUE(sim->Received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Plans, CliBadPlanTest,
    ::testing::Values(BadPlanCase{"OutOfRangeInTheLastEntry",
                                  R"({"name": "a", "port": "%0", "set": {"morseText": "A"}},
                       {"name": "b", "port": "%1", "set": {"morseText": "B", "toneCount": 201}})",
                                  "beacons[1] (\"b\"): set: toneCount"},
                      BadPlanCase{"SamePortTwice",
                                  R"({"name": "a", "port": "%0", "set": {"morseText": "A"}},
                       {"name": "b", "port": "%0", "set": {"morseText": "B"}})",
                                  "beacons[1] (\"b\"): port"},
                      BadPlanCase{"SameText",
                                  R"({"name": "a", "port": "%0", "set": {"morseText": "A"}},
                       {"name": "b", "port": "%1", "set": {"morseText": "A"}})",
                                  "would write the same Morse text"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace larkbeam::test
