// Pacing of the transmit queue.
#include "sim/OutputLine.h"

#include <algorithm>

namespace larkbeam::sim {

void OutputLine::Queue(const std::vector<OutByte>& bytes) {
  queue_.insert(queue_.end(), bytes.begin(), bytes.end());
}

std::optional<Clock::time_point> OutputLine::NextDue() const {
  if (queue_.empty()) return std::nullopt;
  const OutByte& head = queue_.front();
  return std::max(lineFreeAt_ + head.gapBefore, head.notBefore);
}

std::optional<std::uint8_t> OutputLine::PopDue(Clock::time_point now) {
  const auto due = NextDue();
  if (!due || *due > now) return std::nullopt;
  const std::uint8_t value = queue_.front().value;
  queue_.pop_front();
  // Counting from the due time keeps a long reply at the line's rate despite
  // late wake-ups; catching up is limited to half a byte time per byte, so
  // bytes never follow one another much faster than the line could carry them
  // (unless they wait in the reader's buffer: LateReader).
  lineFreeAt_ =
      (lateReader_ == LateReader::FindsThemWaiting ? *due : std::max(*due, now - kByteTime / 2)) +
      kByteTime;
  return value;
}

}  // namespace larkbeam::sim
