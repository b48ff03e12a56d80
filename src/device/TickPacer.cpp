// The dialog-like tick grid (see TickPacer.h).
#include "device/TickPacer.h"

#include <utility>

#include "serial/SerialDriver.h"

namespace larkbeam {

TickClock DriverClock(SerialDriver& driver, std::uint32_t leastWaitMs) {
  return {[&driver] { return driver.NowMs(); }, [&driver](std::uint32_t ms) { driver.Sleep(ms); },
          leastWaitMs};
}

TickPacer::TickPacer(TickClock clock, std::uint32_t periodMs)
    : clock_(std::move(clock)), period_(periodMs) {
  Restart();
}

void TickPacer::Restart() { next_ = clock_.nowMs() + period_; }

void TickPacer::WaitForTick() {
  std::uint64_t now = clock_.nowMs();
  if (now < next_) {
    // A sleep cut short (by a signal) sleeps again: ticks never come early.
    do {
      clock_.sleepMs(static_cast<std::uint32_t>(next_ - now));
      now = clock_.nowMs();
    } while (now < next_);
    next_ += period_;
    return;
  }
  if (clock_.leastWaitMs > 0) {
    clock_.sleepMs(clock_.leastWaitMs);
    now = clock_.nowMs();
  }
  // Boundaries passed while the last tick ran: like a timer message left
  // pending, the tick runs now, and the grid goes on from the first boundary
  // after now (missed boundaries do not pile up).
  next_ += period_ * ((now - next_) / period_ + 1);
}

}  // namespace larkbeam
