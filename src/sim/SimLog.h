// The traffic log of the virtual beacon (--log FILE), written for tests to read.
//
// Format: lines starting with '#' are comments. Every other line is
//   <ms> <kind> <data>
// where <ms> is the time since the beacon started in milliseconds with three
// decimals, and <kind> is one of
//   in    one byte received from the tool, <data> two upper-case hex digits
//   out   one byte sent to the tool, <data> two hex digits
//   lost  one byte the beacon sent while no one had the port open, two hex digits
//   note  an event, <data> free text: "start ...", "identify", "read", "write",
//         "stored", "abandoned write after N bytes", "abandoned command",
//         "port opened", "port closed", "eeprom saved",
//         "eeprom save failed: ...", "stop"
// Every line is flushed as soon as it is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "sim/Clock.h"

namespace larkbeam::sim {

class SimLog {
 public:
  explicit SimLog(Clock::time_point start) : start_(start) {}
  ~SimLog();
  SimLog(const SimLog&) = delete;
  SimLog& operator=(const SimLog&) = delete;

  // Starts a log in `path`, replacing any earlier file. Without a successful
  // Open the log methods do nothing.
  bool Open(const std::string& path, std::string& error);

  void Byte(Clock::time_point when, std::string_view kind, std::uint8_t value);
  void Note(Clock::time_point when, std::string_view text);

 private:
  double Ms(Clock::time_point when) const;

  Clock::time_point start_;
  std::FILE* file_ = nullptr;
};

// The format description above, shared with --help.
inline constexpr std::string_view kLogFormatHelp =
    "Log format (--log): '#' lines are comments; every other line is\n"
    "  <ms> <kind> <data>\n"
    "<ms>: milliseconds since start, three decimals. <kind>:\n"
    "  in    one byte received, <data> two hex digits\n"
    "  out   one byte sent, <data> two hex digits\n"
    "  lost  one byte sent while no one had the port open\n"
    "  note  an event in free text (start, identify, read, write, stored,\n"
    "        abandoned write after N bytes, abandoned command, port opened,\n"
    "        port closed, eeprom saved, eeprom save failed: ..., stop)\n";

}  // namespace larkbeam::sim
