// POSIX signals: SIGINT and SIGTERM only set a flag, which the transfer loop
// checks around each wait for the next tick. The waits and the serial calls
// carry on after a signal (a sleep or poll resumes with the time that is
// left), so Ctrl-C outside a write takes effect at the next tick, within about
// 100 ms plus the serial traffic of a tick under way. Inside a shielded tick
// (one that belongs to a write) the signals are blocked and noted when the
// shield goes.
#include <signal.h>

#include <csignal>

#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

volatile std::sig_atomic_t g_requested = 0;
sigset_t g_savedMask;

extern "C" void OnInterrupt(int) { g_requested = 1; }

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return g_requested != 0; }

InterruptShield::InterruptShield(bool active) : active_(active) {
  if (!active_) return;
  const sigset_t set = InterruptSignals();
  sigprocmask(SIG_BLOCK, &set, &g_savedMask);
}

InterruptShield::~InterruptShield() {
  // A signal that arrived meanwhile is delivered here and sets the flag.
  if (active_) sigprocmask(SIG_SETMASK, &g_savedMask, nullptr);
}

}  // namespace larkbeam::cli
