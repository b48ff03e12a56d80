// The virtual beacon's command machine, with time passed in: what each
// command answers, how a write is stored, how stray and stalled input is
// dropped, and what each fault mode does to the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/BeaconProtocol.h"

namespace larkbeam::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed receive time; every Send defaults to it, so reply start times can be checked exactly
// against t0 plus the delay.
const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);
// The reply delay every Beacon is built with; a reply's first byte may not leave before its
// command's receive time plus this.
const auto kDelay = std::chrono::milliseconds(5);
const Bytes kIdentify = {0x1B, 'V'};
const Bytes kRead = {0x1B, 'U'};
// The start of a write: the image bytes follow it, and until all of them have come no command is
// recognised.
const Bytes kWrite = {0x1B, 'D', 0xAA, 'U'};

// Byte i holds seed + i, wrapping past 255 through the cast, so Pattern(7) starts 7, 8, 9 and
// Pattern(0) starts 0, 1, 2.
Image Pattern(std::uint8_t seed) {
  Image image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(seed + i);
  return image;
}

// A beacon holding Pattern(0) that records everything it does.
struct Beacon {
  // The three callbacks capture this and append to the vectors below: the bytes of each reply,
  // each note, and each image a finished write stores.
  explicit Beacon(FaultSet faults = {})
      : protocol("Larkbeam2 v1.0\r\n", Pattern(0), faults, kDelay,
                 {[this](const std::vector<OutByte>& out) { replies.push_back(out); },
                  [this](const std::string& note) { notes.push_back(note); },
                  [this](const Image& image) { stored.push_back(image); }}) {}

  // Every byte gets the same timestamp, as if all arrived at once.
  void Send(const Bytes& bytes, Clock::time_point at = t0) {
    for (std::uint8_t b : bytes) protocol.Receive(b, at);
  }
  // The values of reply `n`.
  Bytes Values(std::size_t n) const {
    Bytes values;
    for (const OutByte& b : replies.at(n)) values.push_back(b.value);
    return values;
  }

  std::vector<std::vector<OutByte>> replies;
  std::vector<std::string> notes;
  std::vector<Image> stored;
  // Declared after the record vectors, so those vectors are built before the protocol whose
  // callbacks write to them, and destroyed after it.
  BeaconProtocol protocol;
};

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }
Bytes Of(const Image& image) { return {image.begin(), image.end()}; }
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Input, and the one reply it must bring (empty: no reply at all).
struct CommandCase {
  const char* name;
  Bytes input;
  Bytes reply;
};

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTest, AnswersExactlyTheCommandsItKnows) {
  Beacon beacon;
  beacon.Send(GetParam().input);
  // An empty expected reply means the input must bring no reply at all.
  if (GetParam().reply.empty()) {
    EXPECT_TRUE(beacon.replies.empty());
    return;
  }
  ASSERT_EQ(beacon.replies.size(), 1u);
  EXPECT_EQ(beacon.Values(0), GetParam().reply);
  // The first byte waits out the delay: a command received at t0 may answer no sooner than t0 plus
  // 5 ms.
  EXPECT_EQ(beacon.replies[0].front().notBefore, t0 + kDelay);
}

// DoubleEscape shows that a repeated escape still leads into its command; BrokenWriteThenRead,
// whose third byte differs from kWrite's, shows that the write start is dropped and the escape
// after it begins a read; bare letters without an escape, and an unknown letter after one, bring
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CommandTest,
    ::testing::Values(CommandCase{"Identify", kIdentify, Text("Larkbeam2 v1.0\r\n")},
                      CommandCase{"Read", kRead, Of(Pattern(0))},
                      CommandCase{"DoubleEscape", {0x1B, 0x1B, 'V'}, Text("Larkbeam2 v1.0\r\n")},
                      CommandCase{
                          "BrokenWriteThenRead", {0x1B, 'D', 0x00, 0x1B, 'U'}, Of(Pattern(0))},
                      CommandCase{"BareLetters", Text("VUD"), {}},
                      CommandCase{"UnknownCommand", {0x1B, 'X'}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BeaconProtocolTest, WriteStoresEveryImageByteAndReadsItBack) {
  Beacon beacon;
  // The image holds command bytes; while it is taken they are only data.
  Image image = Pattern(7);
  image[0] = 0x1B;
  image[1] = 'V';
  beacon.Send(Join({kWrite, Of(image)}));
  // No reply: neither the write nor the identify bytes inside the image answer.
  EXPECT_TRUE(beacon.replies.empty());
  ASSERT_EQ(beacon.stored.size(), 1u);
  EXPECT_EQ(beacon.stored[0], image);
  EXPECT_EQ(beacon.protocol.StoredImage(), image);
  beacon.Send(kRead);
  ASSERT_EQ(beacon.replies.size(), 1u);
  EXPECT_EQ(beacon.Values(0), Of(image));
}

TEST(BeaconProtocolTest, StalledWriteIsDroppedAndTheNextCommandUnderstood) {
  Beacon beacon;
  // A hundred bytes leave the write unfinished, so the beacon sets a stall deadline counted from
  // their receive time.
  beacon.Send(Join({kWrite, Bytes(100, 0x42)}));
  EXPECT_EQ(beacon.protocol.Deadline(), t0 + kStallTimeout);
  // One millisecond short of the deadline the write is still open, so the identify sent next is
  // taken as two more image bytes.
  beacon.protocol.CheckTimeouts(t0 + kStallTimeout - std::chrono::milliseconds(1));
  beacon.Send(kIdentify, t0 + kStallTimeout - std::chrono::milliseconds(1));
  EXPECT_TRUE(beacon.replies.empty()) << "still taking image bytes";

  // Well past the deadline, CheckTimeouts drops the partial write: no deadline is left, nothing is
  // stored and the old image stays.
  const Clock::time_point later = t0 + 3 * kStallTimeout;
  beacon.protocol.CheckTimeouts(later);
  EXPECT_FALSE(beacon.protocol.Deadline());
  EXPECT_TRUE(beacon.stored.empty());
  EXPECT_EQ(beacon.protocol.StoredImage(), Pattern(0));
  beacon.Send(kIdentify, later);
  ASSERT_EQ(beacon.replies.size(), 1u);
  EXPECT_EQ(beacon.Values(0), Text("Larkbeam2 v1.0\r\n"));
}

// A fault, and the image reply (and echo) a read brings under it.
struct FaultCase {
  const char* fault;
  std::size_t replies;  // replies to one read
  std::size_t length;   // bytes in the image reply (the last reply)
  bool pauseInMiddle;
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, ShapesTheImageReply) {
  FaultSet faults;
  ASSERT_TRUE(faults.Add(GetParam().fault));
  Beacon beacon(faults);
  beacon.Send(kRead);
  ASSERT_EQ(beacon.replies.size(), GetParam().replies);
  // Under "silent" a read brings nothing, so there is no image reply to check.
  if (GetParam().replies == 0) return;
  if (GetParam().replies == 2) {
    EXPECT_EQ(beacon.Values(0), kRead);  // the echo comes first
  }
  // The image is the last reply, coming after the echo when there is one.
  const std::vector<OutByte>& image = beacon.replies.back();
  ASSERT_EQ(image.size(), GetParam().length);
  // Only the first 256 bytes are compared with Pattern(0): for "long" the extra byte goes
  // unchecked, and for "short" all 255 bytes are checked.
  for (std::size_t i = 0; i < std::min<std::size_t>(image.size(), 256); ++i) {
    EXPECT_EQ(image[i].value, Pattern(0)[i]) << i;
  }
  // Under "pause" exactly one byte, the one at kPauseBeforeByte, carries a gap; under the other
  // faults no byte does.
  for (std::size_t i = 0; i < image.size(); ++i) {
    const bool paused = image[i].gapBefore > Clock::duration::zero();
    EXPECT_EQ(paused, GetParam().pauseInMiddle && i == kPauseBeforeByte) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"silent", 0, 0, false},
                                           FaultCase{"echo", 2, 256, false},
                                           FaultCase{"pause", 1, 256, true},
                                           FaultCase{"short", 1, 255, false},
                                           FaultCase{"long", 1, 257, false}),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(BeaconProtocolTest, CorruptReadbackSpoilsOnlyTheFirstReadAfterAWrite) {
  FaultSet faults;
  ASSERT_TRUE(faults.Add("corrupt-readback"));
  Beacon beacon(faults);
  beacon.Send(kRead);  // no write yet: a true copy
  // The write and both reads arrive together at t0; the write brings no reply, so there are three
  // replies in all.
  beacon.Send(Join({kWrite, Of(Pattern(3)), kRead, kRead}));
  ASSERT_EQ(beacon.replies.size(), 3u);
  EXPECT_EQ(beacon.Values(0), Of(Pattern(0)));
  Bytes spoiled = Of(Pattern(3));
  // XOR with 0xFF flips every bit of the last byte only; the second read after the write is a true
  // copy again.
  spoiled.back() ^= 0xFF;
  EXPECT_EQ(beacon.Values(1), spoiled);
  EXPECT_EQ(beacon.Values(2), Of(Pattern(3)));
}

}  // namespace
}  // namespace larkbeam::sim
