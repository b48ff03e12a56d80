// POSIX signals: SIGINT, SIGTERM, SIGHUP, SIGPIPE and SIGQUIT only note the first one
// received, in a lock-free atomic (safe to set from a handler and to read
// from every thread of a fleet run), which the transfer loops check around
// each wait for the next tick. The waits and the serial calls carry on after a signal (a sleep or
// poll resumes with the time that is left), so a stop outside a write takes
// effect at the next tick. Inside a shielded tick (one that belongs to a
// write) the signals are blocked and noted when the shield goes. With SIGPIPE
// handled, a write to a closed pipe fails with EPIPE instead of ending the
// program in the middle of a write to the beacon.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "cli/Exit.h"
#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

// SIGQUIT (Ctrl-\\) too: its default would end the program in the middle of
// a burst and leave the beacon partly written, with no word of it.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};
// Stands for an output failure that came without a signal.
constexpr int kOutputFailed = -1;

// The one flag a handler can reach: handlers take no context.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

void Note(int signal) {
  int none = 0;
  g_received.compare_exchange_strong(none, signal);
}

extern "C" void OnInterrupt(int signal) { Note(signal); }

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void InstallInterruptHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
  });
}

bool InterruptRequested() { return g_received.load() != 0; }

void NoteOutputFailure() { Note(kOutputFailed); }

int InterruptExitStatus() {
  const int received = g_received.load();
  switch (received) {
    case 0:
      return kExitOk;
    case SIGINT:
    case SIGTERM:
      return kExitInterrupted;
    case kOutputFailed:
      return kExitFailed;
    default:
      return 128 + received;
  }
}

// The calling thread's mask only: each beacon of a fleet shields its own ticks.
InterruptShield::InterruptShield(bool active) : active_(active) {
  if (!active_) return;
  const sigset_t set = InterruptSignals();
  static_assert(sizeof(sigset_t) <= sizeof(saved_));
  pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

InterruptShield::~InterruptShield() {
  // A signal that arrived meanwhile is delivered here and noted.
  if (active_) pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

}  // namespace larkbeam::cli
