// Windows: the C runtime runs the SIGINT handler on a thread of its own, so
// the serial calls of the main thread are never cut short and no shield is
// needed; the flag is atomic because two threads share it. The handler is
// reset after each call, so it installs itself again.
#include <atomic>
#include <csignal>

#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int signal) {
  std::signal(signal, OnInterrupt);
  g_requested.store(true);
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return g_requested.load(); }

InterruptShield::InterruptShield(bool active) : active_(active) {}
InterruptShield::~InterruptShield() = default;

}  // namespace larkbeam::cli
