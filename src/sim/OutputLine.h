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
  void Queue(const std::vector<OutByte>& bytes);
  bool Idle() const { return queue_.empty(); }
  // When the next byte is due; nothing when the queue is empty.
  std::optional<Clock::time_point> NextDue() const;
  // Takes the next byte off the queue when it is due at `now`.
  std::optional<std::uint8_t> PopDue(Clock::time_point now);

 private:
  std::deque<OutByte> queue_;
  Clock::time_point lineFreeAt_{};  // end of the byte that went out last
};

}  // namespace larkbeam::sim
