// SerialPort over the scripted driver: the configuration it applies, every
// failure message, the pause after each written byte, and how a drain ends.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeSerialDriver.h"
#include "serial/SerialPort.h"

namespace larkbeam {
namespace {

using test::FakeSerialDriver;
using Kind = FakeSerialDriver::EventKind;

// fake is declared before port, so it is built before the port that refers to it and destroyed
// after it.
struct SerialPortTest : ::testing::Test {
  FakeSerialDriver fake;
  SerialPort port{fake};

  // Collects the bytes of a single Drain call.
  std::vector<std::uint8_t> DrainAll() {
    std::vector<std::uint8_t> got;
    port.Drain([&](std::uint8_t b) { got.push_back(b); });
    return got;
  }
};

TEST_F(SerialPortTest, StartsClosedAsCom1At2400) {
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.name(), "COM1");
  EXPECT_EQ(port.baudRate(), 2400);
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(SerialPortTest, OpenConfiguresThePortForTheBeacon) {
  port.SetPortName("COM12");
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(port.IsOpen());
  // The name goes to the system unchanged, with no namespace prefix.
  EXPECT_EQ(fake.openedNames, std::vector<std::string>{"COM12"});
  EXPECT_EQ(fake.configuredBauds, std::vector<std::uint32_t>{2400});
  // A successful open records OpenFailure::None.
  EXPECT_EQ(port.lastOpenFailure(), OpenFailure::None);
}

TEST_F(SerialPortTest, OpenWhileOpenClosesAndReconfigures) {
  ASSERT_TRUE(port.Open());
  port.SetPortName("COM2");
  // SetPortName alone neither closes nor reopens; only the next Open acts on the new name.
  EXPECT_TRUE(port.IsOpen());  // the old port stays open under its old name
  EXPECT_EQ(fake.closeCalls, 0);
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(fake.closeCalls, 1);
  // The old handle was released before the new one was opened, so the fake holds only one.
  EXPECT_EQ(fake.OpenHandleCount(), 1u);
  EXPECT_EQ(fake.openedNames, (std::vector<std::string>{"COM1", "COM2"}));
  EXPECT_EQ(fake.configuredBauds.size(), 2u);
}

// One row per failure: how to provoke it, what to call, the message left
// behind, and whether the port is open afterwards.
struct FailureRow {
  const char* what;
  std::function<void(FakeSerialDriver&, SerialPort&)> setup;
  std::function<void(FakeSerialDriver&, SerialPort&)> act;
  std::string lastError;
  bool openAfter;
  // The default follows openAfter, declared just above: 1 for an open port, 0 otherwise; a row
  // passes a sixth value when more handles stay held.
  std::size_t handlesHeld = openAfter ? 1 : 0;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.what; }

class SerialPortFailureTest : public SerialPortTest,
                              public ::testing::WithParamInterface<FailureRow> {};

// setup puts the fake and port in place, act makes the failing call, then the message, open state
// and handles still held by the fake are checked.
TEST_P(SerialPortFailureTest, LeavesItsMessage) {
  const FailureRow& row = GetParam();
  row.setup(fake, port);
  row.act(fake, port);
  EXPECT_EQ(port.lastError(), row.lastError) << row.what;
  EXPECT_EQ(port.IsOpen(), row.openAfter) << row.what;
  EXPECT_EQ(fake.OpenHandleCount(), row.handlesHeld) << row.what;
}

const auto kNothing = [](FakeSerialDriver&, SerialPort&) {};
const auto kOpen = [](FakeSerialDriver&, SerialPort& p) { p.Open(); };
const auto kOpenFails = [](FakeSerialDriver&, SerialPort& p) { EXPECT_FALSE(p.Open()); };

INSTANTIATE_TEST_SUITE_P(
    Table, SerialPortFailureTest,
    ::testing::Values(
        FailureRow{"create fails",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     // The failure message names the port, so setting COM7 makes the expected text
                     // differ from the default COM1.
                     f.openFail.always = true;
                     p.SetPortName("COM7");
                   },
                   kOpenFails, "Could not open Com Port COM7", false},
        FailureRow{"get state fails",
                   [](FakeSerialDriver& f, SerialPort&) { f.readSettingsFail.always = true; },
                   kOpenFails, "Open: GetCommState failed", true},
        FailureRow{"set state fails",
                   [](FakeSerialDriver& f, SerialPort&) { f.applySettingsFail.always = true; },
                   kOpenFails, "Open: SetCommState failed", true},
        FailureRow{"set timeouts fails",
                   [](FakeSerialDriver& f, SerialPort&) { f.applyTimeoutsFail.always = true; },
                   kOpenFails, "Open: SetCommTimeouts failed", true},
        FailureRow{"close of the open port fails, open goes on",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     // With exclusive off, the fake lets the port be opened again while the stuck
                     // handle is still held, giving the two handles this row expects.
                     f.exclusive = false;
                     p.Open();
                     f.closeFail.always = true;
                   },
                   [](FakeSerialDriver&, SerialPort& p) {
                     // The reopen succeeds although closing the old handle failed, and the close's
                     // message is what remains.
                     EXPECT_TRUE(p.Open());
                     // Kept, to be released by a later Open or Close.
                     EXPECT_EQ(p.UnreleasedHandles(), 1u);
                   },
                   "Close: Failed", true, 2},
        FailureRow{"write on a closed port", kNothing,
                   [](FakeSerialDriver& f, SerialPort& p) {
                     const std::uint8_t b[] = {1, 2};
                     // A closed port writes nothing and takes no pause.
                     EXPECT_EQ(p.Write(b, 2, 10), 0);
                     EXPECT_TRUE(f.sleeps.empty());
                   },
                   "Write: ComPort Invalid", false},
        FailureRow{"one byte fails: the final check's message",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     p.Open();
                     // The second write call fails, so the byte 2 is not written.
                     f.writeFail.calls = {2};
                   },
                   [](FakeSerialDriver& f, SerialPort& p) {
                     const std::uint8_t b[] = {1, 2, 3, 4};
                     // The return counts written bytes: 3 of 4, since the write goes on after the
                     // failed byte.
                     EXPECT_EQ(p.Write(b, 4, 10), 3);
                     EXPECT_EQ(f.written, (std::vector<std::uint8_t>{1, 3, 4}));
                     // Four pauses of 10 ms: the failed byte gets its pause too.
                     EXPECT_EQ(f.sleeps, (std::vector<std::uint32_t>{10, 10, 10, 10}));
                   },
                   "Write: Failed 2", true},
        FailureRow{"a byte times out",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     p.Open();
                     // The first byte's write times out; the expected message is the same as for a
                     // failed write.
                     f.writeTimeout.calls = {1};
                   },
                   [](FakeSerialDriver&, SerialPort& p) {
                     const std::uint8_t b[] = {1, 2};
                     // Only the second byte counts, so 1 comes back.
                     EXPECT_EQ(p.Write(b, 2, 0), 1);
                   },
                   "Write: Failed 2", true},
        FailureRow{"drain on a closed port", kNothing,
                   [](FakeSerialDriver& f, SerialPort& p) {
                     // ADD_FAILURE marks any byte delivered from a closed port.
                     p.Drain([](std::uint8_t) { ADD_FAILURE(); });
                     EXPECT_EQ(f.readCalls, 0);
                   },
                   "Read: ComPort Invalid", false},
        FailureRow{"read fails after two bytes",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     p.Open();
                     f.Feed("abcd");
                     // The third read call fails: "a" and "b" are delivered, "c" and "d" are not,
                     // and the port stays open.
                     f.readFail.calls = {3};
                   },
                   [](FakeSerialDriver&, SerialPort& p) {
                     std::string got;
                     p.Drain([&](std::uint8_t b) { got.push_back(static_cast<char>(b)); });
                     EXPECT_EQ(got, "ab");
                   },
                   "Read: Failed 1", true},
        FailureRow{"close of a closed port", kNothing,
                   [](FakeSerialDriver& f, SerialPort& p) {
                     p.Close();
                     // Closing a closed port never reaches the driver.
                     EXPECT_EQ(f.closeCalls, 0);
                   },
                   "Close: ComPort Invalid", false},
        FailureRow{"close fails: handle kept",
                   [](FakeSerialDriver& f, SerialPort& p) {
                     p.Open();
                     f.closeFail.always = true;
                   },
                   [](FakeSerialDriver&, SerialPort& p) {
                     const auto before = p.handle();
                     p.Close();
                     // A failed close keeps the same handle, and the port still counts as open.
                     EXPECT_EQ(p.handle(), before);
                   },
                   "Close: Failed", true},
        FailureRow{
            "probe of a missing port",
            [](FakeSerialDriver& f, SerialPort&) { f.badPorts["COM9"] = OpenFailure::NotFound; },
            [](FakeSerialDriver&, SerialPort& p) {
              EXPECT_FALSE(p.Probe("COM9"));
              // A failed probe still records the name and the kind of failure.
              EXPECT_EQ(p.name(), "COM9");
              EXPECT_EQ(p.lastOpenFailure(), OpenFailure::NotFound);
            },
            "Could not open Com Port COM9", false},
        FailureRow{"probe whose configuration fails leaves the port open",
                   [](FakeSerialDriver& f, SerialPort&) { f.applySettingsFail.always = true; },
                   [](FakeSerialDriver&, SerialPort& p) { EXPECT_FALSE(p.Probe("COM3")); },
                   "Open: SetCommState failed", true}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(SerialPortTest, SuccessLeavesAnEarlierMessageAndHalfOpenPortIsReleasedByNextOpen) {
  // Only the first configuration fails, leaving a half-open port.
  fake.applySettingsFail.calls = {1};
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(port.IsOpen());
  // This Open closes the half-open handle first (one close call) and succeeds, but the earlier
  // message is not cleared.
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.lastError(), "Open: SetCommState failed");
  EXPECT_EQ(fake.OpenHandleCount(), 1u);
  EXPECT_EQ(fake.closeCalls, 1);
}

// A handle whose close failed is not forgotten: the next Open or Close
// releases it, so the port does not stay busy to every later opener.
TEST_F(SerialPortTest, AHandleThatWouldNotCloseIsReleasedLater) {
  ASSERT_TRUE(port.Open());
  // Here only the first close call fails.
  fake.closeFail.calls = {1};  // the close inside the next Open fails once
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(port.lastError(), "Close: Failed");
  EXPECT_EQ(fake.OpenHandleCount(), 1u);
  // The stuck handle was released before this Open returned: the fake holds just the new one and
  // none is left pending.
  EXPECT_EQ(port.UnreleasedHandles(), 0u);
  port.Close();
  EXPECT_EQ(fake.OpenHandleCount(), 0u);

  // One that never closes is tried a few times, then given up, so every
  // later call does not go on trying it.
  fake.exclusive = false;
  ASSERT_TRUE(port.Open());
  fake.closeFail.always = true;
  // Every close fails now, so the old handle joins the unreleased list.
  ASSERT_TRUE(port.Open());
  ASSERT_EQ(port.UnreleasedHandles(), 1u);
  // After five Closes the stuck handle has been given up.
  for (int i = 0; i < 5; ++i) port.Close();
  EXPECT_EQ(port.UnreleasedHandles(), 0u);
  const int calls = fake.closeCalls;
  port.Close();
  // Just one more close call, for the open port: the given-up handle is not tried again.
  EXPECT_EQ(fake.closeCalls, calls + 1);  // the open port's own close only
}

TEST_F(SerialPortTest, BusyPortFailsLikeAMissingOne) {
  SerialPort first{fake}, second{fake};
  ASSERT_TRUE(first.Open());
  // The fake is exclusive by default, so a second opener is refused; its message matches a missing
  // port and only lastOpenFailure tells Busy apart.
  EXPECT_FALSE(second.Open());
  EXPECT_EQ(second.lastError(), "Could not open Com Port COM1");
  EXPECT_EQ(second.lastOpenFailure(), OpenFailure::Busy);
  EXPECT_FALSE(second.IsOpen());
}

TEST_F(SerialPortTest, ProbeOfAnExistingPortLeavesItClosed) {
  // A successful probe closes again and records the probed name.
  EXPECT_TRUE(port.Probe("COM4"));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(fake.OpenHandleCount(), 0u);
  EXPECT_EQ(port.name(), "COM4");
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(SerialPortTest, EveryByteIsFollowedByItsPause) {
  ASSERT_TRUE(port.Open());
  std::vector<std::uint8_t> burst(32);
  for (int i = 0; i < 32; ++i) burst[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(port.Write(burst.data(), 32, 20), 32);
  EXPECT_EQ(fake.written, burst);
  EXPECT_EQ(fake.sleeps, std::vector<std::uint32_t>(32, 20));
  // 32 bytes with 20 ms pauses advance the fake clock by at least 32 × 20 = 640 ms.
  EXPECT_GE(fake.nowMs, 640u);
  // Write, pause, write, pause ... ending with a pause after the last byte.
  ASSERT_EQ(fake.events.size(), 1u + 64u);
  // Event 0 comes before the writes and is skipped; then odd indexes are writes and even ones
  // pauses.
  for (std::size_t i = 1; i < fake.events.size(); ++i) {
    EXPECT_EQ(fake.events[i].kind, i % 2 ? Kind::Write : Kind::Sleep) << i;
  }
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(SerialPortTest, PaceZeroStillPausesAndCountZeroDoesNothing) {
  ASSERT_TRUE(port.Open());
  const std::uint8_t cmd[] = {0x1B, 'V'};
  EXPECT_EQ(port.Write(cmd, 2, 0), 2);
  // A pace of 0 still calls sleep once per byte.
  EXPECT_EQ(fake.sleeps, (std::vector<std::uint32_t>{0, 0}));
  // Writes 1 and 2 were the two bytes above, so call 3, this single byte, fails and 0 comes back.
  fake.writeFail.calls = {3};
  EXPECT_EQ(port.Write(cmd, 1, 0), 0);
  const std::string failure = port.lastError();
  ASSERT_FALSE(failure.empty());
  const std::size_t sleeps = fake.sleeps.size();
  EXPECT_EQ(port.Write(cmd, 0, 20), 0);
  EXPECT_EQ(fake.sleeps.size(), sleeps);
  // Only the first two bytes were written; the failed one is not counted.
  EXPECT_EQ(fake.written.size(), 2u);
  EXPECT_EQ(port.lastError(), failure);  // an empty write leaves the last error
}

TEST_F(SerialPortTest, DrainOnASilentLineReturnsAfterOneTimeout) {
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(DrainAll().empty());
  // One read on a silent line advances the fake clock by its whole 103 ms time-out.
  EXPECT_EQ(fake.nowMs, 103u);
  EXPECT_EQ(port.lastError(), "");
}

TEST_F(SerialPortTest, DrainTakesAContinuousReplyWholeAndStopsAtAGap) {
  ASSERT_TRUE(port.Open());
  std::vector<std::uint8_t> image(256);
  for (int i = 0; i < 256; ++i) image[i] = static_cast<std::uint8_t>(255 - i);
  fake.FeedAt(10, image, 4);                // 2400 baud: a byte every ~4.2 ms
  // The last image byte arrives at 10 + 255 × 4 = 1030 ms and "late" at 1180 ms; the 150 ms gap
  // exceeds the 103 ms read time-out, so the first drain stops before it.
  fake.FeedAt(10 + 255 * 4 + 150, "late");  // after a 150 ms pause
  EXPECT_EQ(DrainAll(), image);
  const std::string late = "late";
  EXPECT_EQ(DrainAll(), std::vector<std::uint8_t>(late.begin(), late.end()));
}

TEST_F(SerialPortTest, DrainOfAChatteringLineIsBounded) {
  ASSERT_TRUE(port.Open());
  // Far more bytes than the bound, all at once.
  fake.FeedAt(0, std::vector<std::uint8_t>(5000, 0x55));
  // Each drain stops at kDrainMaxBytes; what remains stays queued for the next drain.
  EXPECT_EQ(DrainAll().size(), SerialPort::kDrainMaxBytes);
  EXPECT_EQ(DrainAll().size(), SerialPort::kDrainMaxBytes);  // the rest waits its turn

  // The third drain takes the remainder, 5000 less two full drains.
  EXPECT_EQ(DrainAll().size(), 5000u - 2 * SerialPort::kDrainMaxBytes);
  EXPECT_EQ(port.lastError(), "");
}

// A program held up (a loaded machine, a browser whose timers run late)
// takes a reply's bytes late, some after waits far past the read's time-out:
// the line did not keep sending for that long, so the reply is taken whole.
TEST_F(SerialPortTest, DrainTakesAReplyWholeWhenTheProgramRanLate) {
  ASSERT_TRUE(port.Open());
  std::vector<FakeSerialDriver::ScriptedRead> reads;
  std::vector<std::uint8_t> reply;
  for (int i = 0; i < 256; ++i) {
    reply.push_back(static_cast<std::uint8_t>(i));
    FakeSerialDriver::ScriptedRead read = FakeSerialDriver::ByteRead(reply.back());
    // Bytes 63, 127, 191 and 255 each take 900 ms: 252 × 4 + 4 × 900 = 4608 ms, every wait far
    // past the time-out, yet each read returns a byte.
    read.takesMs = i % 64 == 63 ? 900 : 4;  // four waits of 0.9 s: 4.6 s in all
    reads.push_back(read);
  }
  reads.push_back(FakeSerialDriver::TimeoutRead());
  fake.ScriptReads(reads);
  EXPECT_EQ(DrainAll(), reply);
  // The drain ended at the scripted time-out read, not by cutting off at a bound.
  EXPECT_FALSE(port.LastDrainCut());
}

TEST_F(SerialPortTest, DrainOfASlowEndlessStreamEndsByTime) {
  ASSERT_TRUE(port.Open());
  const std::uint64_t start = fake.nowMs;
  // 1500 bytes 50 ms apart last 75 s, longer than a drain may run.
  fake.FeedAt(start, std::vector<std::uint8_t>(1500, 0xAA), 50);  // 75 s of bytes
  const std::size_t got = DrainAll().size();
  EXPECT_GE(fake.nowMs - start, SerialPort::kDrainMaxMs);
  // The drain may overrun kDrainMaxMs by at most one 103 ms read time-out.
  EXPECT_LE(fake.nowMs - start, SerialPort::kDrainMaxMs + 103);
  // At one byte per 50 ms, the bytes taken should be about kDrainMaxMs / 50, within 2.
  EXPECT_NEAR(static_cast<double>(got), SerialPort::kDrainMaxMs / 50.0, 2.0);
}

}  // namespace
}  // namespace larkbeam
