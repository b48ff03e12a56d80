// The command line of larkbeam-sim.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/Faults.h"

namespace larkbeam::sim {

struct SimOptions {
  int generation = 2;
  std::string idText;      // the identification reply, escapes already decoded
  std::string linkPath;    // symlink to the device, empty for none
  std::string logPath;     // traffic log, empty for none
  std::string eepromPath;  // image file, empty for none
  FaultSet faults;
  int replyDelayMs = 0;  // silence between a command and the start of its reply
  int chatterPeriodMs = kDefaultChatterPeriodMs;
};

// Parses the command line. Returns nothing when the program should end at
// once (help shown, or a bad option reported); `exitCode` then says how.
std::optional<SimOptions> ParseOptions(int argc, char** argv, int& exitCode);

// The identification reply of a beacon of `generation`.
std::string DefaultIdText(int generation);

// Decodes C-style escapes: \r \n \t \e (ESC) \0 \\ and \xNN (one or two hex
// digits). False with a reason for a bad or unfinished escape.
bool DecodeEscapes(std::string_view text, std::string& out, std::string& error);

}  // namespace larkbeam::sim
