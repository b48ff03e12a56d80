// Sentences more than one command prints, written once so they read the
// same wherever they appear.
#pragma once

#include <string>
#include <string_view>

namespace larkbeam::cli {

inline constexpr std::string_view kAutoStartNote =
    "larkbeam: note: autoStart set, as disableRx requires it\n";

// A backup that cannot be kept stops a write before anything is sent.
inline std::string NothingWrittenWithoutBackup(const std::string& why) {
  return why + "; nothing was written (--no-backup writes without one)";
}

}  // namespace larkbeam::cli
