// Requests to stop: Ctrl-C, SIGTERM, a hang-up (SIGHUP), a closed output pipe
// (SIGPIPE) and output that could not be written. The handler only notes the
// request; the transfer loop decides when to act on it, because a write that
// has begun must run to its verification. While a tick that talks to the
// beacon during a write runs, the signals are held back, so that no read,
// write or pause of that tick is cut short by their arrival.
#pragma once

namespace larkbeam::cli {

void InstallInterruptHandlers();
bool InterruptRequested();

// Output to stdout or stderr failed: a request to stop like the signals,
// since whoever reads the output is gone.
void NoteOutputFailure();

// The exit status for the first request received: 130 for Ctrl-C and
// SIGTERM, 129 for a hang-up, 141 for a closed pipe, 1 for output that
// failed otherwise; 0 when none was received.
int InterruptExitStatus();

// Holds the stop signals back from the calling thread for its lifetime when
// `active`; one held back is noted when the shield goes.
class InterruptShield {
 public:
  explicit InterruptShield(bool active);
  ~InterruptShield();
  InterruptShield(const InterruptShield&) = delete;
  InterruptShield& operator=(const InterruptShield&) = delete;

 private:
  bool active_;
  // The thread's mask before the shield, as the platform keeps it.
  alignas(8) unsigned char saved_[128] = {};
};

}  // namespace larkbeam::cli
