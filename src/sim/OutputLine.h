// The beacon's transmit side: a queue of bytes that leave one at a time at the
// pace of the serial line, with the pauses a reply asks for.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "sim/Clock.h"

namespace larkbeam::sim {

struct OutByte {
  std::uint8_t value = 0;
  Clock::duration gapBefore{};    // extra silence after the previous byte
  Clock::time_point notBefore{};  // earliest moment this byte may start
};

class OutputLine {
 public:
  // How a reader that comes late finds the bytes.
  enum class LateReader {
    // The bytes leave at most twice the line's rate after a late wake-up
    // (the beacon's own process writing a port).
    CatchesUpByHalves,
    // The bytes were sent on time and wait for the reader, as in a UART's
    // buffer: the line and its reader share one thread (the in-page beacon),
    // so the reader's lateness is not the line's.
    FindsThemWaiting,
  };

  explicit OutputLine(LateReader lateReader = LateReader::CatchesUpByHalves)
      : lateReader_(lateReader) {}

  void Queue(const std::vector<OutByte>& bytes);
  bool Idle() const { return queue_.empty(); }
  // When the next byte is due; nothing when the queue is empty.
  std::optional<Clock::time_point> NextDue() const;
  // Takes the next byte off the queue when it is due at `now`.
  std::optional<std::uint8_t> PopDue(Clock::time_point now);

 private:
  LateReader lateReader_;
  std::deque<OutByte> queue_;
  Clock::time_point lineFreeAt_{};  // end of the byte that went out last
};

}  // namespace larkbeam::sim
