// Sentences more than one command prints, written once so they read the
// same wherever they appear.
#pragma once

#include <string>
#include <string_view>

#include "serial/PortFailureText.h"

namespace larkbeam::cli {

inline constexpr std::string_view kAutoStartNote =
    "larkbeam: note: autoStart set, as disableRx requires it\n";

// A backup that cannot be kept stops a write before anything is sent.
inline std::string NothingWrittenWithoutBackup(const std::string& why) {
  return why + "; nothing was written (--no-backup writes without one)";
}

inline std::string PortLostText(const std::string& portName, const std::string& detail) {
  return "the port " + portName + " was lost: " + PortFailureText(detail);
}

inline std::string LineBusyText(const std::string& portName) {
  return "the line on " + portName +
         " does not fall silent: another program or device is talking on it";
}

}  // namespace larkbeam::cli
