// Windows: the C runtime runs the SIGINT handler on a thread of its own, so
// the serial calls of the main thread are never cut short and no shield is
// needed. The handler is reset after each call, so it installs itself again.
// Windows has no hang-up or pipe signal; a failed output is noted directly.
#include <csignal>

#include "cli/Exit.h"
#include "cli/Interrupt.h"

namespace larkbeam::cli {
namespace {

volatile std::sig_atomic_t g_received = 0;
constexpr int kOutputFailed = -1;

extern "C" void OnInterrupt(int signal) {
  std::signal(signal, OnInterrupt);
  if (g_received == 0) g_received = signal;
}

}  // namespace

void InstallInterruptHandlers() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return g_received != 0; }

void NoteOutputFailure() {
  if (g_received == 0) g_received = kOutputFailed;
}

int InterruptExitStatus() {
  if (g_received == 0) return kExitOk;
  return g_received == kOutputFailed ? kExitFailed : kExitInterrupted;
}

InterruptShield::InterruptShield(bool active) : active_(active) {}
InterruptShield::~InterruptShield() = default;

}  // namespace larkbeam::cli
