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

// The grid alone, for a host that waits with a timer of its own (the page):
// told when each tick ended, it says how long to wait for the next.
class TickGrid {
 public:
  // The first boundary is `firstDueMs`.
  explicit TickGrid(std::uint64_t firstDueMs, std::uint32_t periodMs = protocol::kTickMs)
      : next_(firstDueMs), period_(periodMs) {}

  // The boundary the next tick waits for.
  std::uint64_t Due() const { return next_; }
  // A tick ended at `nowMs`: the wait until the next one (0: at once). A
  // tick that ran past boundaries is followed at once, and the grid goes on
  // from the first boundary after now.
  std::uint64_t AfterTick(std::uint64_t nowMs);

 private:
  std::uint64_t next_;
  std::uint32_t period_;
};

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
  TickGrid grid_;
};

}  // namespace larkbeam
