// Identification tick by tick: collecting the reply, classifying it, retrying
// an unknown one, giving up, and refusing the incompatible firmware.
#include <gtest/gtest.h>

#include "BeaconDeviceTestAccess.h"
#include "DeviceFixture.h"

namespace larkbeam::test {
namespace {

using TS = TransferState;

// Each test gets a fresh DeviceTest fixture, whose Tick moves the scripted clock 100 ms per call.
// In these timelines, one identification attempt is six collecting ticks and a seventh that
// classifies.
struct IdentificationTest : DeviceTest {};

TEST_F(IdentificationTest, IdentifyOnlyShowsTheWholeReplyInQuotes) {
  // The reply starts 5 ms after the command and then arrives a byte every 4 ms, so all 16 bytes
  // are in by about 69 ms, well before the seventh tick.
  BeaconAnswers("Larkbeam2 v1.7\r\n");
  dev.StartIdentify(TS::IdentifyOnly);
  EXPECT_EQ(dev.status(), "Reading Version");
  EXPECT_EQ(fake.written, kIdentify);
  EXPECT_EQ(fake.sleeps, (std::vector<std::uint32_t>{0, 0}));

  std::vector<TickExpect> timeline;
  Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyOnly});
  // Only the classifying tick asks for a refresh, and the status quotes the reply verbatim,
  // including the carriage return and line feed.
  timeline.push_back({"Version Read : \"Larkbeam2 v1.7\r\n\"", true, TS::Idle});
  RunTimeline(timeline);
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen2);
  // Finishing resets the tick counter and closes the port, leaving no driver handle open.
  EXPECT_EQ(dev.tickCount(), 0);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
  EXPECT_EQ(fake.written, kIdentify);  // nothing more is sent
}

TEST_F(IdentificationTest, ReplySpreadOverDrainsIsClassifiedWhole) {
  dev.StartIdentify(TS::IdentifyOnly);
  // Half arrives in the second tick's drain, half in the fifth's.
  fake.FeedAt(150, "Wenh");
  fake.FeedAt(450, "alt 9");
  // The six collecting ticks only gather bytes, so both pieces are joined in versionText before
  // the seventh tick classifies the whole reply.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Tick());
  EXPECT_EQ(dev.versionText(), "Wenhalt 9");
  EXPECT_TRUE(Tick());
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen3);
  EXPECT_EQ(dev.status(), "Version Read : \"Wenhalt 9\"");
}

TEST_F(IdentificationTest, EveryByteIsKeptWhateverItsValue) {
  // The explicit length keeps the embedded zero byte and the bytes 0x7f and 0xff in the string,
  // and all eleven must come back unchanged.
  BeaconAnswers(std::string("Larkbeam\0\x7f\xff", 11));
  dev.StartIdentify(TS::IdentifyOnly);
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_EQ(dev.versionText(), std::string("Larkbeam\0\x7f\xff", 11));
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen1);
}

TEST_F(IdentificationTest, SilentBeaconIsTriedThreeTimesThenGivenUp) {
  // The preset generation shows that a failed fresh identification leaves the known generation as
  // it was.
  BeaconDeviceTestAccess::SetGeneration(dev,
                                        DeviceGeneration::Gen3);  // from an earlier identification
  dev.StartFreshIdentify(TS::IdentifyOnly);
  std::vector<TickExpect> timeline;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyOnly});
    timeline.push_back({"Reading Version", true, TS::IdentifyOnly});  // retry begins
  }
  Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyOnly});
  // After the third silent attempt the device gives up, and the empty parentheses show that
  // nothing was received.
  timeline.push_back({"Larkbeam not found : ()", true, TS::Idle});
  RunTimeline(timeline);
  EXPECT_EQ(dev.retryCount(), 3);
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen3);
  EXPECT_EQ(fake.written, Concat({kIdentify, kIdentify, kIdentify}));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
  // Three attempts of seven ticks, each a silent drain of ~103 ms: about 2.2 s.
  EXPECT_NEAR(static_cast<double>(fake.nowMs), 21 * 103.0, 30.0);
  // Further ticks do nothing.
  EXPECT_FALSE(Tick());
  // Each attempt opened the port once, and the idle tick after giving up opens nothing.
  EXPECT_EQ(fake.openCalls, 3);
}

TEST_F(IdentificationTest, UnknownReplyIsRetriedAndASecondGoodReplyWins) {
  // The first response is used once, so the retry gets the second, recognised reply.
  BeaconAnswers("garbage", 1);
  BeaconAnswers("Dotrig3 v2");
  dev.StartIdentify(TS::IdentifyThenRead);
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_EQ(dev.retryCount(), 1);
  EXPECT_EQ(dev.state(), TS::IdentifyThenRead);
  EXPECT_EQ(dev.versionText(), "");  // cleared for the new attempt
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen3);
  // With the goal IdentifyThenRead, recognition goes straight on to reading without passing
  // through Idle.
  EXPECT_EQ(dev.state(), TS::Reading);
  EXPECT_EQ(dev.status(), "Reading Config");
  EXPECT_EQ(dev.retryCount(), 1);  // success does not reset it
}

TEST_F(IdentificationTest, GiveUpShowsTheLastReply) {
  BeaconAnswers("Hello");
  dev.StartIdentify(TS::IdentifyOnly);
  // The 21 ticks are three seven-tick attempts, and the status shows the last attempt's reply.
  for (int i = 0; i < 21; ++i) Tick();
  EXPECT_EQ(dev.status(), "Larkbeam not found : (Hello)");
  EXPECT_EQ(dev.state(), TS::Idle);
}

TEST_F(IdentificationTest, EchoedCommandDefeatsTheMatch) {
  // The reply begins with the two command bytes before the name, so no attempt recognises it and
  // the generation stays None.
  fake.RespondTo(kIdentify, Concat({kIdentify, {'L', 'a', 'r', 'k', 'b', 'e', 'a', 'm', '2'}}));
  dev.StartIdentify(TS::IdentifyOnly);
  for (int i = 0; i < 21; ++i) Tick();
  EXPECT_EQ(dev.status(), "Larkbeam not found : (\x1bVLarkbeam2)");
  EXPECT_EQ(dev.generation(), DeviceGeneration::None);
}

TEST_F(IdentificationTest, IncompatibleFirmwareIsRefusedAtOnceForEveryGoal) {
  for (TS goal : {TS::IdentifyOnly, TS::IdentifyThenRead, TS::IdentifyThenWrite}) {
    // A separate driver, port and device for each goal keep the goals' written bytes and retry
    // counts apart.
    FakeSerialDriver driver;
    SerialPort p{driver};
    BeaconDevice d{p};
    BeaconDeviceTestAccess::SetGeneration(d, DeviceGeneration::Gen1);
    driver.RespondTo(kIdentify, "Larkbeam-Dotrig v0.54\r\n");
    d.StartIdentify(goal);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(d.Tick());
    EXPECT_TRUE(d.Tick());
    // The refusal comes at the first classification with no retry: one command is written,
    // retryCount stays 0 and the preset Gen1 is kept.
    EXPECT_EQ(d.status(), "Incompatible version (Larkbeam-Dotrig v0.54\r\n)");
    EXPECT_EQ(d.state(), TS::Idle);
    EXPECT_EQ(d.generation(), DeviceGeneration::Gen1);
    EXPECT_EQ(d.retryCount(), 0);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(driver.written, kIdentify);
  }
}

TEST_F(IdentificationTest, OpenFailureAtStartChangesOnlyTheStatus) {
  port.SetPortName("COM5");
  fake.badPorts["COM5"] = OpenFailure::NotFound;
  BeaconDeviceTestAccess::SetVersionText(dev, "old");
  // Two idle ticks first bring tickCount to 2, which shows that the failed start leaves the
  // counter alone.
  Tick();
  Tick();
  // The open fails before anything is sent, so StartFreshIdentify returns false and the state,
  // tick count and version text stay as they were.
  EXPECT_FALSE(dev.StartFreshIdentify(TS::IdentifyThenRead));
  EXPECT_EQ(dev.status(), "Could not open Com Port COM5");
  EXPECT_EQ(dev.outcome(), Outcome::PortOpenFailed);
  EXPECT_EQ(dev.state(), TS::Idle);
  EXPECT_EQ(dev.tickCount(), 2);
  EXPECT_EQ(dev.versionText(), "old");
  EXPECT_TRUE(fake.written.empty());
}

TEST_F(IdentificationTest, ConfigurationFailureAtStartShowsItsMessage) {
  // Only the first timeouts call fails, so the start reports the driver's message and stays Idle.
  fake.applyTimeoutsFail.calls = {1};
  dev.StartIdentify(TS::IdentifyOnly);
  EXPECT_EQ(dev.status(), "Open: SetCommTimeouts failed");
  EXPECT_EQ(dev.state(), TS::Idle);
  // The half-configured port is released by the next open.
  BeaconAnswers("Larkbeam2");
  dev.StartIdentify(TS::IdentifyOnly);
  EXPECT_EQ(dev.status(), "Reading Version");
  // Only one handle is open, so the earlier handle was not left open beside the new one.
  EXPECT_EQ(fake.OpenHandleCount(), 1u);
}

TEST_F(IdentificationTest, RetryWhoseOpenFailsClassifiesAgainOnTheNextTick) {
  fake.openFail.calls = {2};  // the first retry cannot open the port
  dev.StartIdentify(TS::IdentifyOnly);
  std::vector<TickExpect> timeline;
  Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyOnly});
  timeline.push_back({"Could not open Com Port COM1", true, TS::IdentifyOnly});
  // Still past the seventh tick: classifies again, and this retry opens.
  timeline.push_back({"Reading Version", true, TS::IdentifyOnly});
  Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyOnly});
  timeline.push_back({"Larkbeam not found : ()", true, TS::Idle});
  RunTimeline(timeline);
  // The failed open still counts as an attempt, so three retries are counted while only two
  // commands went out.
  EXPECT_EQ(dev.retryCount(), 3);
  EXPECT_EQ(fake.written, Concat({kIdentify, kIdentify}));
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
}

TEST_F(IdentificationTest, NewCommandDuringIdentificationRestartsWithTheNewGoal) {
  dev.StartIdentify(TS::IdentifyOnly);
  fake.Feed("Lark");
  for (int i = 0; i < 3; ++i) Tick();
  BeaconAnswers("Larkbeam2");
  BeaconSendsImage(Bytes(SampleGen2Image()));
  // A new start mid-identification drops the partial "Lark", resets the counter and reopens with
  // one handle; fourteen ticks then cover identification and the read.
  dev.StartIdentify(TS::IdentifyThenRead);
  EXPECT_EQ(dev.state(), TS::IdentifyThenRead);
  EXPECT_EQ(dev.tickCount(), 0);
  EXPECT_EQ(dev.versionText(), "");
  EXPECT_EQ(fake.OpenHandleCount(), 1u);
  EXPECT_EQ(fake.written, Concat({kIdentify, kIdentify}));
  for (int i = 0; i < 14; ++i) Tick();
  EXPECT_EQ(dev.status(), "Read Config Successful");
}

TEST_F(IdentificationTest, IdleTickOnlyCounts) {
  // With no transfer started, a tick only counts: no refresh, no status and no driver call.
  EXPECT_FALSE(Tick());
  EXPECT_FALSE(Tick());
  EXPECT_EQ(dev.tickCount(), 2);
  EXPECT_EQ(dev.status(), "");
  EXPECT_EQ(fake.openCalls + fake.readCalls + fake.writeCalls + fake.closeCalls, 0);
}

}  // namespace
}  // namespace larkbeam::test
