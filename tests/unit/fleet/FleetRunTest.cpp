// The fleet run's rules, with a scripted front end in place of the console:
// a beacon whose run throws fails alone on one port as on all ports at once,
// and on one port a beacon found holding a text written in this run (or
// verified by the earlier report) is asked about before it is written over.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "FakeSerialDriver.h"
#include "config/ImageCodec.h"
#include "config/Outcome.h"
#include "files/ConfigFileImage.h"
#include "fleet/FleetRun.h"

namespace larkbeam::fleet {
namespace {

using AcceptFn = std::function<bool(const BeaconDevice&)>;

// No backups, on `port` or each beacon on its own.
FleetRunOptions Options(const std::string& port) {
  FleetRunOptions options;
  options.port = port;
  options.backup = false;
  return options;
}

FleetPlan TwoBeacons(bool onePort) {
  const std::string text = R"({"beacons": [
      {"name": "fox1", "port": "/dev/larkbeam-test-a", "set": {"morseText": " MOE "}},
      {"name": "fox2", "port": "/dev/larkbeam-test-b", "set": {"morseText": " MOI "}}]})";
  FleetPlan plan;
  std::string error;
  EXPECT_TRUE(ReadFleetPlan(text, "plan.json", onePort, plan, error)) << error;
  return plan;
}

// Writes nothing: `write` says what each beacon's write does; the questions
// are answered from the queues; every event is logged.
class ScriptedFrontEnd final : public FleetFrontEnd {
 public:
  std::function<BeaconWrite(std::size_t, BeaconDevice&, const AcceptFn&)> write;
  // Sees each beacon's link and request before its write.
  std::function<void(BeaconLink&, const WriteRequest&)> saw;
  std::deque<std::optional<ConnectAnswer>> connects;
  std::deque<std::optional<OverwriteAnswer>> overwrites;

  std::vector<std::string> Log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

  void BeaconsStarted(const std::vector<std::size_t>&) override {}
  void BeaconsEnded() override {}
  BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                       const AcceptFn& accept) override {
    if (saw) saw(link, request);
    return write(beacon, link.device(), accept);
  }
  void BeaconEnded(std::size_t beacon, const BeaconOutcome&, const WriteResult&,
                   BeaconEnd end) override {
    Add("ended " + std::to_string(beacon) + " " + std::to_string(static_cast<int>(end)));
  }
  bool StopRequested() override { return false; }
  void WaitingFor(std::size_t) override {}
  std::optional<ConnectAnswer> AskConnect(std::size_t beacon) override {
    Add("connect " + std::to_string(beacon));
    if (connects.empty()) return std::nullopt;
    const auto answer = connects.front();
    connects.pop_front();
    return answer;
  }
  std::optional<OverwriteAnswer> FoundProgrammed(std::size_t beacon, const std::string& morseText,
                                                 const std::string& earlier, bool ask) override {
    Add("found " + std::to_string(beacon) + " '" + morseText + "' " + earlier +
        (ask ? " ask" : ""));
    if (overwrites.empty()) return std::nullopt;
    const auto answer = overwrites.front();
    overwrites.pop_front();
    return answer;
  }
  void NotConnected(std::size_t beacon, WriteFailure) override {
    Add("not connected " + std::to_string(beacon));
  }

 private:
  void Add(const std::string& line) {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
  }
  std::mutex mutex_;
  std::vector<std::string> log_;
};

// A beacon holding `morseText` is attached and read; written when accepted.
BeaconWrite Attached(BeaconDevice& device, const AcceptFn& accept, const std::string& morseText,
                     const std::string& written) {
  BeaconConfig held;
  held.morseText = morseText;
  device.SetConfig(held);
  BeaconWrite write;
  if (accept && !accept(device)) {
    write.result.end = WriteEnd::Stopped;
    write.result.stop = StopReason::Declined;
    return write;
  }
  write.result.end = WriteEnd::Verified;
  write.result.writeBegun = true;
  write.result.asked.morseText = written;
  return write;
}

TEST(FleetRunTest, ABeaconWhoseRunThrowsFailsAloneOnOnePortAndOnAll) {
  for (const bool onePort : {true, false}) {
    SCOPED_TRACE(onePort ? "one port" : "all at once");
    const FleetPlan plan = TwoBeacons(onePort);
    FleetRun run(plan, Options(onePort ? "/dev/larkbeam-test-a" : ""));
    ScriptedFrontEnd frontEnd;
    frontEnd.connects = {ConnectAnswer::Program, ConnectAnswer::Program};
    frontEnd.write = [](std::size_t beacon, BeaconDevice& device,
                        const AcceptFn& accept) -> BeaconWrite {
      if (beacon == 0) throw std::runtime_error("no memory");
      return Attached(device, accept, "", " MOI ");
    };
    EXPECT_NO_THROW(run.Run(frontEnd));
    const std::vector<BeaconOutcome>& outcomes = run.Outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, BeaconResult::Failed);
    EXPECT_EQ(outcomes[0].status, "internal error: no memory");
    EXPECT_EQ(outcomes[1].result, BeaconResult::Verified);
    const std::vector<std::string> log = frontEnd.Log();
    const std::string failed =
        "ended 0 " + std::to_string(static_cast<int>(BeaconEnd::InternalError));
    EXPECT_NE(std::find(log.begin(), log.end(), failed), log.end());
  }
}

// A write that failed for a reason only the beacon's status gives (another
// beacon answered, a verification failed, a field is not as asked) keeps that
// reason in the row's status, before where the backup is.
TEST(FleetRunTest, AFailedWriteKeepsItsReasonBeforeTheBackupHint) {
  struct Case {
    WriteFailure failure;
    Outcome outcome;
    std::string detail;
  };
  for (const Case& c : {Case{WriteFailure::BeaconChanged, Outcome::BeaconChanged, "GEN1 V1.0"},
                        Case{WriteFailure::Outcome, Outcome::VerifyFailed, ""},
                        Case{WriteFailure::NotAsAsked, Outcome::NotAsAsked, "speed: asked 18"}}) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    const FleetPlan plan = TwoBeacons(false);
    FleetRun run(plan, Options(""));
    ScriptedFrontEnd frontEnd;
    frontEnd.write = [&](std::size_t, BeaconDevice& device, const AcceptFn&) {
      device.Report(c.outcome, c.detail);
      BeaconWrite write;
      write.result.end = WriteEnd::Failed;
      write.result.failure = c.failure;
      write.result.backupPath = "fox.lb1";
      write.endText = "its previous configuration is kept in fox.lb1";
      return write;
    };
    run.Run(frontEnd);
    const std::string status = run.Outcomes()[0].status;
    EXPECT_EQ(status,
              StatusText(c.outcome, c.detail) + "; its previous configuration is kept in fox.lb1");
  }
}

TEST(FleetRunTest, OnOnePortABeaconAlreadyProgrammedIsAskedAboutFirst) {
  struct Case {
    const char* name;
    bool carriedOver;  // fox1 verified by the earlier report, not written now
  };
  for (const Case& c : {Case{"written in this run", false}, Case{"verified before", true}}) {
    SCOPED_TRACE(c.name);
    const FleetPlan plan = TwoBeacons(true);
    FleetRun run(plan, Options("/dev/larkbeam-test-a"));
    ScriptedFrontEnd frontEnd;
    if (c.carriedOver) {
      BeaconOutcome fox1;
      fox1.name = "fox1";
      fox1.result = BeaconResult::Verified;
      run.CarryOver({fox1});
      frontEnd.connects = {ConnectAnswer::Skip};  // only the report knows fox1's text
    } else {
      frontEnd.connects = {ConnectAnswer::Program};
    }
    // fox2: the beacon attached first is fox1 again; "connect another"; then fox2.
    frontEnd.connects.push_back(ConnectAnswer::Program);
    frontEnd.connects.push_back(ConnectAnswer::Program);
    frontEnd.overwrites = {OverwriteAnswer::ConnectAnother};
    int attached = 0;
    frontEnd.write = [&](std::size_t beacon, BeaconDevice& device, const AcceptFn& accept) {
      ++attached;
      if (beacon == 0) return Attached(device, accept, " MOE ", " MOE ");
      const bool first = attached == (c.carriedOver ? 1 : 2);
      return Attached(device, accept, first ? " MOE " : " XYZ ", " MOI ");
    };
    run.Run(frontEnd);
    const std::vector<std::string> log = frontEnd.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "found 1 ' MOE ' fox1 ask"), 1) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "connect 1"), 2) << c.name;
    EXPECT_EQ(run.Outcomes()[0].result,
              c.carriedOver ? BeaconResult::NotDone : BeaconResult::Verified);
    EXPECT_EQ(run.Outcomes()[1].result, BeaconResult::Verified);
  }
}

// "Write over it?" waits for the user, who may swap the beacon meanwhile:
// on "y" the beacon is identified and read again, and the one then attached
// is what gets written (with its own backup), never the image read before
// the question.
TEST(FleetRunTest, OnOnePortABeaconIsReadAgainAfterTheUsersAnswer) {
  const FleetPlan plan = TwoBeacons(true);
  FleetRun run(plan, Options("/dev/larkbeam-test-a"));
  ScriptedFrontEnd frontEnd;
  frontEnd.connects = {ConnectAnswer::Program, ConnectAnswer::Program};
  frontEnd.overwrites = {OverwriteAnswer::Write};
  std::vector<std::string> seen;  // the texts each fox2 attempt was looked at with
  std::string written;            // the beacon fox2 went to
  int attempts = 0;
  frontEnd.write = [&](std::size_t beacon, BeaconDevice& device, const AcceptFn& accept) {
    if (beacon == 0) return Attached(device, accept, " OLD ", " MOE ");
    // Swapped while the question waited: another beacon answers the second read.
    const std::string text = ++attempts == 1 ? " MOE " : " OLDY ";
    seen.push_back(text);
    BeaconWrite write = Attached(device, accept, text, " MOI ");
    if (write.result.end == WriteEnd::Verified) written = text;
    return write;
  };
  run.Run(frontEnd);
  EXPECT_EQ(seen, (std::vector<std::string>{" MOE ", " OLDY "}));
  EXPECT_EQ(written, " OLDY ");
  const std::vector<std::string> log = frontEnd.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "connect 1"), 1);  // no second connect question
  EXPECT_EQ(run.Outcomes()[1].result, BeaconResult::Verified);
}

// One beacon run on its own (the page's way): only that beacon is written,
// over the driver and into the backup store the options give.
TEST(FleetRunTest, RunBeaconProgramsThatBeaconOnlyThroughTheGivenDriverAndStore) {
  const FleetPlan plan = TwoBeacons(false);
  FleetRunOptions options;
  int drivers = 0;
  const SerialDriver* made = nullptr;
  options.makeDriver = [&]() -> std::unique_ptr<SerialDriver> {
    ++drivers;
    auto driver = std::make_unique<test::FakeSerialDriver>();
    made = driver.get();
    return driver;
  };
  std::vector<std::string> kept;
  options.keepBackup = [&](const Image&, const FileOrigin&, const std::string& morseText,
                           std::string&) -> std::optional<std::string> {
    kept.push_back(morseText);
    return "in the store";
  };
  FleetRun run(plan, options);
  ScriptedFrontEnd frontEnd;
  std::vector<std::size_t> written;
  frontEnd.saw = [&](BeaconLink& link, const WriteRequest& request) {
    EXPECT_EQ(&link.driver(), made);
    EXPECT_EQ(request.portName, "/dev/larkbeam-test-b");
    ASSERT_TRUE(request.keepBackup);
    std::string error;
    EXPECT_EQ(
        request.keepBackup(Image{}, FileOrigin{DeviceGeneration::Gen2, "", false}, " OLD ", error),
        "in the store");
  };
  frontEnd.write = [&](std::size_t beacon, BeaconDevice& device, const AcceptFn& accept) {
    written.push_back(beacon);
    return Attached(device, accept, "", " MOI ");
  };
  run.RunBeacon(frontEnd, 1);
  EXPECT_EQ(written, std::vector<std::size_t>{1});
  EXPECT_EQ(drivers, 1);
  EXPECT_EQ(kept, std::vector<std::string>{" OLD "});
  EXPECT_EQ(run.Outcomes()[0].result, BeaconResult::NotDone);
  EXPECT_EQ(run.Outcomes()[1].result, BeaconResult::Verified);
  EXPECT_EQ(run.Outcomes()[1].port, "/dev/larkbeam-test-b");
}

// On its own as among the others: a beacon the earlier report verified is
// read back first (the write is asked to let it be declined), and a beacon
// whose run throws fails with the reason.
TEST(FleetRunTest, RunBeaconRereadsACarriedOverBeaconAndFailsAThrowAlone) {
  struct Case {
    const char* name;
    bool carriedOver;
    bool throws;
    BeaconResult result;
    const char* status;
  };
  for (const Case& c :
       {Case{"carried over", true, false, BeaconResult::Verified, ""},
        Case{"fresh", false, false, BeaconResult::Verified, ""},
        Case{"throws", false, true, BeaconResult::Failed, "internal error: no memory"}}) {
    SCOPED_TRACE(c.name);
    const FleetPlan plan = TwoBeacons(false);
    FleetRunOptions options;
    options.makeDriver = [] { return std::make_unique<test::FakeSerialDriver>(); };
    FleetRun run(plan, options);
    if (c.carriedOver) {
      BeaconOutcome fox1;
      fox1.name = "fox1";
      fox1.result = BeaconResult::Verified;
      run.CarryOver({fox1});
    }
    ScriptedFrontEnd frontEnd;
    bool askedToAccept = false;
    frontEnd.saw = [&](BeaconLink&, const WriteRequest& request) {
      askedToAccept = request.askAccept;
    };
    frontEnd.write = [&](std::size_t, BeaconDevice& device, const AcceptFn& accept) {
      if (c.throws) throw std::runtime_error("no memory");
      EXPECT_EQ(static_cast<bool>(accept), c.carriedOver);
      return Attached(device, accept, " XYZ ", " MOE ");
    };
    run.RunBeacon(frontEnd, 0);
    EXPECT_EQ(askedToAccept, c.carriedOver);
    EXPECT_EQ(run.Outcomes()[0].result, c.result);
    if (*c.status) {
      EXPECT_EQ(run.Outcomes()[0].status, c.status);
    }
    EXPECT_EQ(run.Outcomes()[1].result, BeaconResult::NotDone);
  }
}

// Beacons taking turns: every write is built with the beacon's slot, over a
// base as over a "from" file's bytes, and refused for a beacon that cannot
// wait for its slot; the report's rows carry the slots.
TEST(FleetRunTest, EachWriteOfATurnsPlanCarriesItsSlot) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "larkbeam-fleet-run-turns-test";
  fs::create_directories(folder);
  BeaconConfig stored;
  Image image{};
  EncodeByGeneration(DeviceGeneration::Gen2, stored, false, image);
  std::string status;
  ASSERT_TRUE(SaveImageFile(image, FileOrigin{DeviceGeneration::Gen2, "", false},
                            (folder / "event.lb1").string(), status))
      << status;
  const std::string beacons = R"("turns": {"slotMinutes": 3}, "beacons": [
      {"name": "fox1", "port": "/dev/larkbeam-test-a", "set": {"morseText": " MOE "}},
      {"name": "fox2", "port": "/dev/larkbeam-test-b", "set": {"morseText": " MOI "}}]})";
  for (const char* source : {R"({"base": {"speed": 12}, )", R"({"from": "event.lb1", )"}) {
    SCOPED_TRACE(source);
    FleetPlan plan;
    std::string error;
    ASSERT_TRUE(ReadFleetPlan(std::string(source) + beacons, (folder / "plan.json").string(), false,
                              plan, error))
        << error;
    FleetRunOptions options = Options("");
    options.makeDriver = [] { return std::make_unique<test::FakeSerialDriver>(); };
    FleetRun run(plan, options);
    ScriptedFrontEnd frontEnd;
    frontEnd.saw = [&](BeaconLink&, const WriteRequest& request) {
      BeaconConfig built;
      std::string why;
      ASSERT_TRUE(request.source.build(DeviceGeneration::Gen2, built, why)) << why;
      EXPECT_EQ(built.loopTime, 360);
      EXPECT_EQ(built.initialDelay, 3);
      EXPECT_EQ(built.morseText, " MOI ");
      EXPECT_FALSE(request.source.build(DeviceGeneration::Gen1, built, why));
      EXPECT_NE(why.find("cannot wait for its slot at 0:03"), std::string::npos) << why;
    };
    frontEnd.write = [&](std::size_t, BeaconDevice& device, const AcceptFn& accept) {
      return Attached(device, accept, "", " MOI ");
    };
    run.RunBeacon(frontEnd, 1);
    ASSERT_TRUE(run.Outcomes()[0].slot.has_value());
    EXPECT_EQ(run.Outcomes()[0].slot->startMinutes, 0);
    ASSERT_TRUE(run.Outcomes()[1].slot.has_value());
    EXPECT_EQ(run.Outcomes()[1].slot->startMinutes, 3);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace larkbeam::fleet
