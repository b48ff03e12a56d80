// Ctrl-C and SIGTERM for the online commands. The handler only notes the
// request; the transfer loop decides when to act on it, because a write that
// has begun must run to its verification. While a tick that talks to the
// beacon during a write runs, the signals are held back, so that no read,
// write or pause of that tick is cut short by their arrival.
#pragma once

namespace larkbeam::cli {

void InstallInterruptHandlers();
bool InterruptRequested();

// Holds Ctrl-C and SIGTERM back for its lifetime when `active`; one held back
// is noted when the shield goes.
class InterruptShield {
 public:
  explicit InterruptShield(bool active);
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

 private:
  bool active_;
};

}  // namespace larkbeam::cli
