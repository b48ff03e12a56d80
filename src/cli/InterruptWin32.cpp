// Windows: the C runtime runs the SIGINT handler on a thread of its own, so
// the serial calls of the main thread are never cut short and no shield is
// needed; the noted request is atomic because two threads share it. The
// handler is reset after each call, so it installs itself again. Windows has
// no hang-up or pipe signal; a failed output is noted directly.
#include <atomic>
#include <csignal>

#include "cli/Exit.h"
#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

constexpr int kOutputFailed = -1;
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void Note(int request) {
  int none = 0;
  g_received.compare_exchange_strong(none, request);
}

extern "C" void OnInterrupt(int signal) {
  std::signal(signal, OnInterrupt);
  Note(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return g_received.load() != 0; }

void NoteOutputFailure() { Note(kOutputFailed); }

int InterruptExitStatus() {
  const int received = g_received.load();
  if (received == 0) return kExitOk;
  return received == kOutputFailed ? kExitFailed : kExitInterrupted;
}

InterruptShield::InterruptShield(bool active) : active_(active) {}
InterruptShield::~InterruptShield() = default;

}  // namespace larkbeam::cli
