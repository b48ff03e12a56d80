// The virtual beacon's transmit queue, with time passed in: bytes leave one
// byte time apart, a reply waits for its start time, a pause asked for is
// kept, and a late caller never gets bytes faster than the line carries them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "sim/OutputLine.h"

namespace larkbeam::sim {
namespace {

const Clock::time_point t0 = Clock::time_point{} + std::chrono::seconds(10);

std::vector<OutByte> Reply(std::vector<std::uint8_t> values, Clock::time_point start) {
  std::vector<OutByte> out;
  for (std::uint8_t v : values) out.push_back({v, {}, {}});
  out.front().notBefore = start;
  return out;
}

TEST(OutputLineTest, BytesLeaveOneByteTimeApartFromTheirStart) {
  OutputLine line;
  EXPECT_FALSE(line.NextDue());
  line.Queue(Reply({'A', 'B', 'C'}, t0));
  EXPECT_FALSE(line.PopDue(t0 - std::chrono::milliseconds(1)));  // not yet started
  EXPECT_EQ(line.PopDue(t0), std::optional<std::uint8_t>('A'));
  EXPECT_FALSE(line.PopDue(t0));  // the line is busy with 'A'
  EXPECT_EQ(line.NextDue(), t0 + kByteTime);
  EXPECT_EQ(line.PopDue(t0 + kByteTime), std::optional<std::uint8_t>('B'));
  EXPECT_EQ(line.PopDue(t0 + 2 * kByteTime), std::optional<std::uint8_t>('C'));
  EXPECT_TRUE(line.Idle());
}

TEST(OutputLineTest, PauseAskedForIsKeptBeforeItsByte) {
  OutputLine line;
  std::vector<OutByte> reply = Reply({1, 2}, t0);
  reply[1].gapBefore = std::chrono::milliseconds(300);
  line.Queue(reply);
  ASSERT_TRUE(line.PopDue(t0));
  const Clock::time_point due = t0 + kByteTime + std::chrono::milliseconds(300);
  EXPECT_EQ(line.NextDue(), due);
  EXPECT_FALSE(line.PopDue(due - std::chrono::microseconds(1)));
  EXPECT_EQ(line.PopDue(due), std::optional<std::uint8_t>(2));
}

TEST(OutputLineTest, LateCallerCatchesUpAtMostHalfAByteTimePerByte) {
  OutputLine line;
  line.Queue(Reply({1, 2, 3}, t0));
  const Clock::time_point late = t0 + 10 * kByteTime;
  ASSERT_TRUE(line.PopDue(late));
  // Bytes never follow one another much faster than the line could carry them.
  EXPECT_EQ(line.NextDue(), late + kByteTime / 2);
  EXPECT_FALSE(line.PopDue(late));
  EXPECT_TRUE(line.PopDue(late + kByteTime / 2));
}

// The in-page beacon shares its reader's thread: a reader held up for a few
// byte times finds the reply sent on time, waiting whole; the bytes not yet
// sent still keep the line's pace.
TEST(OutputLineTest, AReaderOnTheLinesThreadFindsTheBytesSentWhileItWasLate) {
  OutputLine line(OutputLine::LateReader::FindsThemWaiting);
  line.Queue(Reply({1, 2, 3, 4}, t0));
  const Clock::time_point late = t0 + 2 * kByteTime + kByteTime / 2;
  EXPECT_EQ(line.PopDue(late), std::optional<std::uint8_t>(1));
  EXPECT_EQ(line.PopDue(late), std::optional<std::uint8_t>(2));
  EXPECT_EQ(line.PopDue(late), std::optional<std::uint8_t>(3));
  EXPECT_FALSE(line.PopDue(late));
  EXPECT_EQ(line.NextDue(), t0 + 3 * kByteTime);
}

}  // namespace
}  // namespace larkbeam::sim
