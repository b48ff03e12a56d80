// Reading, writing and verifying tick by tick over the scripted driver: the
// statuses and refresh flags, the exact bytes and pauses on the wire, and how
// each kind of bad reply or failing port ends a transfer.
#include <gtest/gtest.h>

#include <algorithm>

#include "BeaconDeviceTestAccess.h"
#include "CodecTestSupport.h"
#include "DeviceFixture.h"

namespace larkbeam::test {
namespace {

using TS = TransferState;

struct TransferTest : DeviceTest {
  // The read command's timeline up to the end of the transfer.
  static std::vector<TickExpect> ReadTimeline(const std::string& outcome) {
    std::vector<TickExpect> t;
    Repeat(t, 6, {"Reading Version", false, TS::IdentifyThenRead});
    Repeat(t, 1, {"Reading Config", true, TS::Reading});
    Repeat(t, 6, {"Reading Config", false, TS::Reading});
    t.push_back({outcome, true, TS::Idle});
    return t;
  }

  // The write command's timeline from the first tick after PrepareWrite.
  static std::vector<TickExpect> WriteTimeline(const std::string& outcome,
                                               const std::string& writing = "Writing Config : ") {
    std::vector<TickExpect> t;
    Repeat(t, 6, {"Reading Version", false, TS::IdentifyThenWrite});
    t.push_back({writing, true, TS::Writing});
    for (int stars = 1; stars <= 8; ++stars) {
      t.push_back({writing + std::string(stars, '*'), false, TS::Writing});
    }
    t.push_back({"Verifying Config", false, TS::Verifying});
    t.push_back({outcome, true, TS::Idle});
    return t;
  }

  void StartRead() { dev.StartFreshIdentify(TS::IdentifyThenRead); }

  // A second-generation beacon whose read-back is what it was sent.
  void StartWrite() {
    BeaconDeviceTestAccess::SetGeneration(dev, DeviceGeneration::Gen2);
    BeaconDeviceTestAccess::Config(dev).morseText = " CQ TEST ";
    BeaconDeviceTestAccess::Config(dev).speed = 9;
    BeaconAnswers("Larkbeam2 v1.0\r\n");
    ASSERT_EQ(dev.PrepareWrite(), WriteStart::Started);
    ASSERT_EQ(std::search(dev.txImage().begin(), dev.txImage().end(), kRead.begin(), kRead.end()),
              dev.txImage().end())
        << "the image itself would trigger the fake beacon's read-back";
  }

  void ExpectClosedAndIdle() {
    EXPECT_EQ(dev.state(), TS::Idle);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(fake.OpenHandleCount(), 0u);
  }
};

TEST_F(TransferTest, ReadOfABeaconThatAnswersAtOnce) {
  const Image image = SampleGen2Image();
  BeaconAnswers("Larkbeam2 v1.0\r\n");
  BeaconSendsImage(Bytes(image));
  StartRead();
  RunTimeline(ReadTimeline("Read Config Successful"));

  BeaconConfig expected;
  DecodeGen2Image(image, 256, expected);
  EXPECT_EQ(dev.config(), expected);
  EXPECT_NE(dev.config(), BeaconConfig{});
  EXPECT_EQ(dev.rxLength(), 256);
  EXPECT_EQ(dev.rxImage(), image);
  EXPECT_EQ(fake.written, Concat({kIdentify, kRead}));
  EXPECT_EQ(fake.sleeps, (std::vector<std::uint32_t>{0, 0, 10, 10}));
  ExpectClosedAndIdle();
}

TEST_F(TransferTest, ImageDelayedIntoSeveralDrainsStillReads) {
  const Image image = SampleGen2Image();
  BeaconAnswers("Larkbeam2");
  // A 200 ms pause in the middle of the image splits it over two drains.
  fake.onWrite = [&](FakeSerialDriver& f, std::uint8_t b) {
    if (b == 'U' && f.written.size() == 4) {
      f.FeedAt(f.nowMs + 5, std::vector<std::uint8_t>(image.begin(), image.begin() + 100), 4);
      f.FeedAt(f.nowMs + 5 + 400 + 200, std::vector<std::uint8_t>(image.begin() + 100, image.end()),
               4);
    }
  };
  StartRead();
  RunTimeline(ReadTimeline("Read Config Successful"));
  EXPECT_EQ(dev.rxImage(), image);
}

TEST_F(TransferTest, DecodeDispatchesByGeneration) {
  const Image image = SampleGen2Image();
  BeaconConfig gen1, gen2;
  ASSERT_TRUE(DecodeGen1Image(image, 256, gen1));
  ASSERT_TRUE(DecodeGen2Image(image, 256, gen2));
  const std::string ok = "Read Config Successful";
  ASSERT_NE(gen1, gen2) << "the sample must tell the two layouts apart";

  const struct {
    DeviceGeneration generation;
    BeaconConfig expected;
    std::string status;
  } cases[] = {
      {DeviceGeneration::None, BeaconConfig{}, "Read Version First"},
      {DeviceGeneration::Gen1, gen1, ok},
      {DeviceGeneration::Gen2, gen2, ok},
      {DeviceGeneration::Gen3, gen2, ok},
  };
  for (const auto& c : cases) {
    BeaconDevice d{port};
    BeaconDeviceTestAccess::SetGeneration(d, c.generation);
    d.AcceptImage(image);
    EXPECT_EQ(d.config(), c.expected) << static_cast<int>(c.generation);
    EXPECT_EQ(d.status(), c.status) << static_cast<int>(c.generation);
  }
}

TEST_F(TransferTest, FirstGenerationBeaconIsReadWithItsOwnLayout) {
  BeaconConfig source;
  source.morseText = " GEN ONE ";
  source.loopTime = 77;
  Image image{};
  EncodeGen1Image(source, false, image);
  BeaconAnswers("Larkbeam3");
  BeaconSendsImage(Bytes(image));
  StartRead();
  RunTimeline(ReadTimeline("Read Config Successful"));
  EXPECT_EQ(dev.generation(), DeviceGeneration::Gen1);
  BeaconConfig expected;
  DecodeGen1Image(image, 256, expected);
  EXPECT_EQ(dev.config(), expected);
}

// Replies of the wrong length: nothing, short, long.
TEST_F(TransferTest, ReadRepliesOfTheWrongLength) {
  const struct {
    std::size_t length;
    std::string status;
  } cases[] = {
      {0, "Config not read "},   {1, "Corrupted EEPROM"},   {255, "Corrupted EEPROM"},
      {257, "Corrupted EEPROM"}, {600, "Corrupted EEPROM"},
  };
  for (const auto& c : cases) {
    FakeSerialDriver driver;
    SerialPort p{driver};
    BeaconDevice d{p};
    std::vector<std::uint8_t> reply(c.length);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i + 1);
    driver.RespondTo(kIdentify, "Larkbeam2", 5, 4);
    if (c.length > 0) driver.RespondTo(kRead, reply, 5, 4);
    d.StartIdentify(TS::IdentifyThenRead);
    bool refresh = false;
    for (int i = 0; i < 14; ++i) refresh = d.Tick();
    SCOPED_TRACE(c.length);
    EXPECT_TRUE(refresh);
    EXPECT_EQ(d.status(), c.status);
    EXPECT_EQ(d.config(), BeaconConfig{});
    EXPECT_EQ(d.rxLength(), static_cast<std::int32_t>(c.length));
    // Only the first 256 bytes are kept; the rest are counted.
    for (std::size_t i = 0; i < std::min<std::size_t>(c.length, 256); ++i) {
      ASSERT_EQ(d.rxImage()[i], reply[i]);
    }
    EXPECT_EQ(d.state(), TS::Idle);
    EXPECT_FALSE(p.IsOpen());
  }
}

TEST_F(TransferTest, WriteTimelineSendsEverythingPacedAndVerifies) {
  StartWrite();
  EXPECT_EQ(dev.status(), "Reading Version");
  EXPECT_EQ(dev.state(), TS::IdentifyThenWrite);
  BeaconSendsImage(Bytes(dev.txImage()));
  const BeaconConfig before = dev.config();
  RunTimeline(WriteTimeline("Config Written Successfully!"));

  // 2 + 4 + 256 + 2 bytes, in order, at paces 0, 10, 20 and 10 ms.
  const std::vector<std::uint8_t> image = Bytes(dev.txImage());
  EXPECT_EQ(fake.written, Concat({kIdentify, kWrite, image, kRead}));
  std::vector<std::uint32_t> paces{0, 0, 10, 10, 10, 10};
  paces.insert(paces.end(), 256, 20);
  paces.insert(paces.end(), {10, 10});
  EXPECT_EQ(fake.sleeps, paces);

  // One 32-byte burst per tick: every image byte of a burst goes out within
  // the same tick, never two bursts in one.
  std::vector<std::uint64_t> burstStart;
  std::size_t index = 0;
  for (const auto& e : fake.events) {
    if (e.kind != FakeSerialDriver::EventKind::Write) continue;
    if (index >= 6 && index < 262 && (index - 6) % 32 == 0) burstStart.push_back(e.atMs);
    ++index;
  }
  ASSERT_EQ(burstStart.size(), 8u);
  for (std::size_t i = 1; i < burstStart.size(); ++i) {
    EXPECT_GE(burstStart[i] - burstStart[i - 1], 640u);
  }

  // The record holds the decode of the read-back.
  BeaconConfig expected = before;
  DecodeGen2Image(dev.txImage(), 256, expected);
  EXPECT_EQ(dev.config(), expected);
  ExpectClosedAndIdle();
}

TEST_F(TransferTest, VerificationOutcomes) {
  const struct {
    const char* what;
    int length;  // bytes in the read-back
    int flipAt;  // index of a changed byte, -1 for none
    std::uint32_t delayMs;
    std::string status;
  } cases[] = {
      {"equal", 256, -1, 5, "Config Written Successfully!"},
      {"last byte differs", 256, 255, 5, "Verify Failed"},
      {"first byte differs", 256, 0, 5, "Verify Failed"},
      {"one byte short", 255, -1, 5, "Verify FAILED SIZE"},
      {"one byte long", 257, -1, 5, "Verify FAILED SIZE"},
      {"read-back too late", 256, -1, 400, "Config not read "},
  };
  for (const auto& c : cases) {
    FakeSerialDriver driver;
    SerialPort p{driver};
    BeaconDevice d{p};
    BeaconDeviceTestAccess::SetGeneration(d, DeviceGeneration::Gen3);
    driver.RespondTo(kIdentify, "Wenhalt", 5, 4);
    ASSERT_EQ(d.PrepareWrite(), WriteStart::Started);
    std::vector<std::uint8_t> reply = Bytes(d.txImage());
    reply.resize(static_cast<std::size_t>(c.length), 0x42);
    if (c.flipAt >= 0) reply[static_cast<std::size_t>(c.flipAt)] ^= 0x01;
    driver.RespondTo(kRead, reply, c.delayMs, 4);
    BeaconDeviceTestAccess::Config(d).morseText = "untouched";  // shows whether the decode ran
    bool refresh = false;
    for (int i = 0; i < 17; ++i) refresh = d.Tick();
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(refresh);
    EXPECT_EQ(d.status(), c.status);
    EXPECT_EQ(d.config().morseText == "untouched", c.status != "Config Written Successfully!");
    EXPECT_EQ(d.state(), TS::Idle);
    EXPECT_FALSE(p.IsOpen());
  }
}

TEST_F(TransferTest, BytesSentDuringWritingSpoilTheReadBack) {
  StartWrite();
  BeaconSendsImage(Bytes(dev.txImage()));
  // The beacon answers the write command with a byte nobody reads then.
  fake.RespondTo(kWrite, std::vector<std::uint8_t>{0x06});
  RunTimeline(WriteTimeline("Verify FAILED SIZE"));
  EXPECT_EQ(dev.rxLength(), 257);
  EXPECT_EQ(dev.rxImage()[0], 0x06);
}

TEST_F(TransferTest, SilentBeaconAfterIdentificationIsNotRead) {
  BeaconAnswers("Larkbeam2");
  StartRead();
  RunTimeline(ReadTimeline("Config not read "));
  EXPECT_EQ(dev.config(), BeaconConfig{});
  ExpectClosedAndIdle();
}

TEST_F(TransferTest, ReopenFailureWhenReadingBeginsEndsAsNotRead) {
  BeaconAnswers("Larkbeam2");
  BeaconSendsImage(Bytes(SampleGen2Image()));
  fake.openFail.calls = {2};
  StartRead();
  RunTimeline(ReadTimeline("Config not read "));
  EXPECT_EQ(port.lastError(), "Close: ComPort Invalid");  // the final close found nothing
  EXPECT_EQ(fake.written, kIdentify);
  ExpectClosedAndIdle();
}

TEST_F(TransferTest, ReopenFailureWhenWritingBeginsStillCountsBursts) {
  StartWrite();
  fake.openFail.calls = {2};
  RunTimeline(WriteTimeline("Config not read "));
  EXPECT_EQ(fake.written, kIdentify);
  EXPECT_EQ(dev.config().morseText, " CQ TEST ");
  ExpectClosedAndIdle();
}

// The adapter is pulled out at a given tick: every transfer still ends, at
// its usual tick, with the port released and a status that says so.
TEST_F(TransferTest, PortVanishingMidTransferEndsEveryTransferCleanly) {
  const struct {
    TS goal;
    int unplugAtTick;
    int ticks;
    std::string status;
  } cases[] = {
      // Retries cannot reopen the port; every tick after the seventh then
      // classifies again until the attempts are used up.
      {TS::IdentifyOnly, 1, 9, "Larkbeam not found : ()"},
      {TS::IdentifyThenRead, 8, 14, "Config not read "},
      {TS::IdentifyThenWrite, 10, 17, "Config not read "},
      {TS::IdentifyThenWrite, 16, 17, "Config not read "},
      {TS::IdentifyThenWrite, 17, 17, "Config not read "},
  };
  for (const auto& c : cases) {
    FakeSerialDriver driver;
    SerialPort p{driver};
    BeaconDevice d{p};
    BeaconDeviceTestAccess::SetGeneration(d, DeviceGeneration::Gen2);
    driver.RespondTo(kIdentify, "Larkbeam2", 5, 4);
    if (c.goal == TS::IdentifyThenWrite) {
      ASSERT_EQ(d.PrepareWrite(), WriteStart::Started);
      driver.RespondTo(kRead, Bytes(d.txImage()), 5, 4);
    } else {
      driver.RespondTo(kRead, Bytes(SampleGen2Image()), 5, 4);
      d.StartIdentify(c.goal);
    }
    for (int tick = 1; tick <= c.ticks; ++tick) {
      if (tick == c.unplugAtTick) driver.Unplug();
      d.Tick();
    }
    // Once the ticks have run out the transfer must be over, however it went.
    for (int extra = 0; extra < 30 && d.state() != TS::Idle; ++extra) d.Tick();
    SCOPED_TRACE(static_cast<int>(c.goal) * 100 + c.unplugAtTick);
    EXPECT_EQ(d.status(), c.status);
    EXPECT_EQ(d.state(), TS::Idle);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(driver.OpenHandleCount(), 0u);
    EXPECT_LT(driver.nowMs, 20000u);  // no step waited on a dead line
  }
}

TEST_F(TransferTest, PrepareWriteWithoutGenerationSendsNothing) {
  BeaconDeviceTestAccess::TxImage(dev).fill(0x5A);
  EXPECT_EQ(dev.PrepareWrite(), WriteStart::NothingToSend);
  EXPECT_EQ(dev.status(), "Read Version First");
  EXPECT_EQ(dev.retryCount(), 0);
  EXPECT_EQ(dev.state(), TS::Idle);
  EXPECT_EQ(dev.config(), BeaconConfig{});
  EXPECT_EQ(dev.rxLength(), 256);
  EXPECT_EQ(dev.rxImage(), dev.txImage());
  EXPECT_EQ(fake.openCalls, 0);
  EXPECT_TRUE(fake.written.empty());
}

TEST_F(TransferTest, PrepareWriteAfterACutShowsTheCutRecordAndSendsNothing) {
  BeaconDeviceTestAccess::SetGeneration(dev, DeviceGeneration::Gen2);
  BeaconDeviceTestAccess::Config(dev).morseText = std::string(400, 'E');
  EXPECT_EQ(dev.PrepareWrite(), WriteStart::NothingToSend);
  EXPECT_EQ(dev.status(), "Read Config Successful");
  EXPECT_LT(dev.config().morseText.size(), 400u);
  EXPECT_EQ(dev.rxImage(), dev.txImage());
  EXPECT_EQ(dev.state(), TS::Idle);
  EXPECT_TRUE(fake.written.empty());
  // The next write sends the shortened record.
  EXPECT_EQ(dev.PrepareWrite(), WriteStart::Started);
  EXPECT_EQ(fake.written, kIdentify);
}

TEST_F(TransferTest, PrepareWriteHonoursTheNoLimitFlag) {
  BeaconDeviceTestAccess::SetGeneration(dev, DeviceGeneration::Gen2);
  BeaconDeviceTestAccess::Config(dev).txFrequency = 150.0f;
  Image limited{}, unlimited{};
  for (bool noLimit : {false, true}) {
    dev.SetNoLimit(noLimit);
    ASSERT_EQ(dev.PrepareWrite(), WriteStart::Started);
    (noLimit ? unlimited : limited) = dev.txImage();
    BeaconConfig copy = dev.config();
    Image expected{};
    EncodeGen2Image(copy, noLimit, expected);
    EXPECT_EQ(dev.txImage(), expected);
  }
  EXPECT_NE(limited, unlimited);
  EXPECT_EQ(dev.config().txFrequency, 150.0f);  // the record keeps the typed value
}

TEST_F(TransferTest, LoadedImageDuringAReadIsNeverOverrun) {
  BeaconAnswers("Larkbeam2");
  BeaconSendsImage(Bytes(SampleGen2Image()), 150);
  StartRead();
  for (int i = 0; i < 7; ++i) Tick();
  // A file is loaded while the read is under way (a whole image received);
  // the reply that follows is counted on top and never stored beyond it.
  Image loaded;
  loaded.fill(0x11);
  dev.AcceptImage(loaded);
  for (int i = 0; i < 7; ++i) Tick();
  EXPECT_EQ(dev.rxLength(), 512);
  EXPECT_EQ(dev.status(), "Corrupted EEPROM");
  EXPECT_EQ(dev.rxImage(), loaded);
}

}  // namespace
}  // namespace larkbeam::test
