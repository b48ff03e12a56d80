// The pacing of the device's 100 ms transfer ticks, like a dialog timer: ticks
// fall on a grid of 100 ms boundaries; a tick that ran past one or more
// boundaries is followed at once by the next (the one pending timer message),
// otherwise the next tick waits for the next boundary.
//
// The one catch-up rule for every front end that paces its own ticks: missed
// boundaries are dropped and the grid itself stays where it was. Making them
// up in a burst would shorten the pauses the protocol counts in ticks, and
// starting a fresh grid from the late tick would stretch every later
// interval; dropping them keeps each later tick on a 100 ms boundary, as the
// dialog's timer does.
#pragma once

#include <cstdint>
#include <functional>

#include "serial/ProtocolConstants.h"

namespace larkbeam {
class SerialDriver;

struct TickClock {
  std::function<std::uint64_t()> nowMs;  // monotonic milliseconds
  std::function<void(std::uint32_t ms)> sleepMs;
  // A tick that is due already still waits this long first: a host whose one
  // thread runs everything (the page) gets its turn between ticks.
  std::uint32_t leastWaitMs = 0;
};

// The serial driver's own clock and sleep.
TickClock DriverClock(SerialDriver& driver, std::uint32_t leastWaitMs = 0);

class TickPacer {
 public:
  static constexpr std::uint32_t kPeriodMs = protocol::kTickMs;

  explicit TickPacer(TickClock clock, std::uint32_t periodMs = kPeriodMs);

  // Starts a fresh grid: the first tick falls one period from now.
  void Restart();
  // Returns when the next tick is due.
  void WaitForTick();

 private:
  TickClock clock_;
  std::uint32_t period_;
  std::uint64_t next_ = 0;  // the next boundary
};

}  // namespace larkbeam
