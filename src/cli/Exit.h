// Exit statuses of the larkbeam command, and how an operation's outcome maps
// to one.
#pragma once

#include "config/Outcome.h"

namespace larkbeam::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation reported a failure
inline constexpr int kExitUsage = 2;   // usage errors and bad input
inline constexpr int kExitInterrupted = 130;

// kExitOk for an outcome that ends an operation successfully, kExitFailed for
// any other (a failure, or a transfer that never reached its end).
inline int ExitStatusFor(Outcome outcome) { return Succeeded(outcome) ? kExitOk : kExitFailed; }

}  // namespace larkbeam::cli
