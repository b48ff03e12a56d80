// The misbehaviours the virtual beacon can be told to show, so that the tool's
// handling of a faulty beacon can be tried without one.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace larkbeam::sim {

struct FaultSet {
  bool silent = false;           // never sends anything
  bool echo = false;             // sends each command's bytes back before answering it
  bool pause = false;            // stops for kImagePause in the middle of every image reply
  bool shortReply = false;       // image replies lack their last byte (255 bytes)
  bool longReply = false;        // image replies carry one byte too many (257 bytes)
  bool chatter = false;          // sends kChatterByte periodically while the port is open and idle
  bool corruptReadback = false;  // the first image reply after a stored write has a wrong last byte

  // Sets the fault named `name`; false for an unknown name.
  bool Add(std::string_view name);
  std::string Describe() const;
};

// The names Add accepts, for the help text.
inline constexpr std::string_view kFaultNames =
    "silent, echo, pause, short, long, chatter, corrupt-readback";

inline constexpr std::size_t kPauseBeforeByte = 128;  // the pause falls between bytes 127 and 128
inline constexpr auto kImagePause = std::chrono::milliseconds(300);
inline constexpr int kDefaultChatterPeriodMs = 50;
inline constexpr std::uint8_t kChatterByte = '.';
inline constexpr std::uint8_t kLongReplyExtraByte = 0xFF;

}  // namespace larkbeam::sim
