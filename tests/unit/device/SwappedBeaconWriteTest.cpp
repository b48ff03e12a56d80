// PrepareWrite (the Windows program's write) encodes the record in the layout
// of the beacon identified before, then identifies again. A beacon swapped in
// between whose layout differs is sent nothing: its bytes would stand for
// other fields. One of the same layout is written as before, whatever its
// identification text says.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "DeviceFixture.h"

namespace larkbeam::test {
namespace {

using TS = TransferState;

struct Swap {
  const char* first;  // the reply when the beacon was identified
  DeviceGeneration firstGeneration;
  const char* second;  // the reply to the write's own identification
  bool written;
};

void PrintTo(const Swap& swap, std::ostream* out) {
  *out << '"' << swap.first << "\" then \"" << swap.second << '"';
}

const Swap kSwaps[] = {
    {"Larkbeam2 v1.0\r\n", DeviceGeneration::Gen2, "Larkbeam v1.3\r\n", false},
    {"Wenhalt v3\r\n", DeviceGeneration::Gen3, "Larkbeam v1.3\r\n", false},
    {"Larkbeam v1.3\r\n", DeviceGeneration::Gen1, "Larkbeam2 v1.0\r\n", false},
    {"Larkbeam v1.3\r\n", DeviceGeneration::Gen1, "Dotrig3 v1\r\n", false},
    // Generations 2 and 3 share a layout; another text of one generation is
    // another beacon of that layout.
    {"Larkbeam2 v1.0\r\n", DeviceGeneration::Gen2, "Wenhalt v3\r\n", true},
    {"Wenhalt v3\r\n", DeviceGeneration::Gen3, "Larkbeam-Dotrig v0.60\r\n", true},
    {"Larkbeam2 v1.0\r\n", DeviceGeneration::Gen2, "Larkbeam2 v2.10\r\n", true},
    {"Larkbeam v1.3\r\n", DeviceGeneration::Gen1, "Larkbeam v1.4\r\n", true},
};

struct SwappedBeaconWriteTest : DeviceTest, ::testing::WithParamInterface<Swap> {
  // Read Version finds `swap.first`; every later identification gets
  // `swap.second`. Then the record is set and PrepareWrite starts the write.
  void IdentifyThenPrepareWrite(const Swap& swap) {
    BeaconAnswers(swap.first, 1);
    BeaconAnswers(swap.second);
    ASSERT_TRUE(dev.StartFreshIdentify(TS::IdentifyOnly));
    for (int i = 0; i < 7; ++i) Tick();
    ASSERT_EQ(dev.generation(), swap.firstGeneration);
    BeaconConfig config;
    config.morseText = " SWAP TEST ";
    config.speed = 12;
    dev.SetConfig(config);
    ASSERT_EQ(dev.PrepareWrite(), WriteStart::Started);
    // The beacon reads back whatever it is sent.
    BeaconSendsImage(Bytes(dev.txImage()));
  }

  bool WriteCommandSent() const {
    return std::search(fake.written.begin(), fake.written.end(), kWrite.begin(), kWrite.end()) !=
           fake.written.end();
  }
};

TEST_P(SwappedBeaconWriteTest, OnlyABeaconOfTheEncodedLayoutIsWritten) {
  const Swap& swap = GetParam();
  ASSERT_NO_FATAL_FAILURE(IdentifyThenPrepareWrite(swap));
  const Image encoded = dev.txImage();
  if (!swap.written) {
    std::vector<TickExpect> timeline;
    Repeat(timeline, 6, {"Reading Version", false, TS::IdentifyThenWrite});
    timeline.push_back({"Beacon changed - Config not written", true, TS::Idle});
    RunTimeline(timeline);
    // Nothing but the two identify commands went out, and nothing follows.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Tick());
    EXPECT_EQ(fake.written, Concat({kIdentify, kIdentify}));
    EXPECT_FALSE(WriteCommandSent());
    EXPECT_EQ(dev.status(), "Beacon changed - Config not written");
    EXPECT_EQ(dev.state(), TS::Idle);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(fake.OpenHandleCount(), 0u);
    // The form is then enabled for the beacon that answered.
    EXPECT_NE(dev.generation(), swap.firstGeneration);
    EXPECT_EQ(dev.config().morseText, " SWAP TEST ");
    EXPECT_EQ(dev.txImage(), encoded);
    return;
  }
  bool refresh = false;
  for (int i = 0; i < 17; ++i) refresh = Tick();
  EXPECT_TRUE(refresh);
  EXPECT_EQ(dev.status(), "Config Written Successfully!");
  EXPECT_EQ(fake.written, Concat({kIdentify, kIdentify, kWrite, Bytes(encoded), kRead}));
  EXPECT_EQ(dev.state(), TS::Idle);
  EXPECT_FALSE(port.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedBeaconWriteTest, ::testing::ValuesIn(kSwaps),
                         [](const ::testing::TestParamInfo<Swap>& info) {
                           return "case" + std::to_string(info.index) +
                                  (info.param.written ? "_written" : "_refused");
                         });

}  // namespace
}  // namespace larkbeam::test
