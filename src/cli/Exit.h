// Exit statuses of the larkbeam command.
#pragma once

namespace larkbeam::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation reported a failure
inline constexpr int kExitUsage = 2;   // usage errors and bad input
inline constexpr int kExitInterrupted = 130;

}  // namespace larkbeam::cli
