// POSIX signals: SIGINT and SIGTERM set a flag. They are installed without
// SA_RESTART, so a wait outside a shielded tick ends early and the loop sees
// the request at once; inside a shielded tick they are blocked.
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
