// The dialog-like tick grid (see TickPacer.h).
#include "device/TickPacer.h"

#include <utility>

#include "serial/SerialDriver.h"

namespace larkbeam {

TickClock DriverClock(SerialDriver& driver, std::uint32_t leastWaitMs) {
  return {[&driver] { return driver.NowMs(); }, [&driver](std::uint32_t ms) { driver.Sleep(ms); },
          leastWaitMs};
}

std::uint64_t TickGrid::AfterTick(std::uint64_t nowMs) {
  if (nowMs < next_) {
    const std::uint64_t wait = next_ - nowMs;
    next_ += period_;
    return wait;
  }
  // Boundaries passed while the last tick ran: like a timer message left
  // pending, the tick runs now, and the grid goes on from the first boundary
  // after now (missed boundaries do not pile up).
  next_ += period_ * ((nowMs - next_) / period_ + 1);
  return 0;
}

TickPacer::TickPacer(TickClock clock, std::uint32_t periodMs)
    : clock_(std::move(clock)), period_(periodMs), grid_(clock_.nowMs() + periodMs, periodMs) {}

void TickPacer::Restart() { grid_ = TickGrid(clock_.nowMs() + period_, period_); }

void TickPacer::WaitForTick() {
  std::uint64_t now = clock_.nowMs();
  if (now >= grid_.Due() && clock_.leastWaitMs > 0) {
    clock_.sleepMs(clock_.leastWaitMs);
    now = clock_.nowMs();
  }
  const std::uint64_t due = grid_.Due();
  grid_.AfterTick(now);
  // A sleep cut short (by a signal) sleeps again: ticks never come early.
  while (now < due) {
    clock_.sleepMs(static_cast<std::uint32_t>(due - now));
    now = clock_.nowMs();
  }
}

}  // namespace larkbeam
