// POSIX signals: SIGINT, SIGTERM, SIGHUP and SIGPIPE only note the first one
// received, which the transfer loop checks around each wait for the next
// tick. The waits and the serial calls carry on after a signal (a sleep or
// poll resumes with the time that is left), so a stop outside a write takes
// effect at the next tick. Inside a shielded tick (one that belongs to a
// write) the signals are blocked and noted when the shield goes. With SIGPIPE
// handled, a write to a closed pipe fails with EPIPE instead of ending the
// program in the middle of a write to the beacon.
#include <pthread.h>
#include <signal.h>

#include <csignal>

#include "cli/Exit.h"
#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// Stands for an output failure that came without a signal.
constexpr int kOutputFailed = -1;

volatile std::sig_atomic_t g_received = 0;
// Each beacon's thread shields its own writes, so each keeps its own mask to
// restore (one shared mask would hand one thread another's).
thread_local sigset_t t_savedMask;

extern "C" void OnInterrupt(int signal) {
  if (g_received == 0) g_received = signal;
}

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

bool InterruptRequested() { return g_received != 0; }

void NoteOutputFailure() {
  if (g_received == 0) g_received = kOutputFailed;
}

int InterruptExitStatus() {
  switch (g_received) {
    case 0:
      return kExitOk;
    case SIGINT:
    case SIGTERM:
      return kExitInterrupted;
    case kOutputFailed:
      return kExitFailed;
    default:
      return 128 + g_received;
  }
}

InterruptShield::InterruptShield(bool active) : active_(active) {
  if (!active_) return;
  const sigset_t set = InterruptSignals();
  pthread_sigmask(SIG_BLOCK, &set, &t_savedMask);
}

InterruptShield::~InterruptShield() {
  // A signal that arrived meanwhile is delivered here and noted.
  if (active_) pthread_sigmask(SIG_SETMASK, &t_savedMask, nullptr);
}

}  // namespace larkbeam::cli
