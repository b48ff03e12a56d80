// Windows: the C runtime runs the SIGINT handler on a thread of its own, so
// the serial calls of the main thread are never cut short and no shield is
// needed. The handler is reset after each call, so it installs itself again.
#include <csignal>

#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

volatile std::sig_atomic_t g_requested = 0;

extern "C" void OnInterrupt(int signal) {
  std::signal(signal, OnInterrupt);
  g_requested = 1;
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return g_requested != 0; }

InterruptShield::InterruptShield(bool active) : active_(active) {}
InterruptShield::~InterruptShield() = default;

}  // namespace larkbeam::cli
