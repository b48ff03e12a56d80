// Every user-editable beacon setting, in the user's own units. A plain record:
// the codecs and the form transfer read and write its fields directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace larkbeam {

inline constexpr int kMaxTones = 200;
using ToneArray = std::array<std::uint8_t, kMaxTones>;

// The factory tone sequence: 64 entries, the rest of the array zero.
inline constexpr int kDefaultToneCount = 64;
ToneArray DefaultTones();

// 146.565 MHz as the nearest 32-bit float (146.56500244140625); also what the
// encoders store in place of an out-of-band transmit frequency.
inline constexpr float kDefaultFrequency = 146.565f;

struct BeaconConfig {
  std::string morseText = " LARKBEAM ";
  std::int32_t speed = 20;                // words per minute
  std::int32_t tone = 26;                 // tone number
  std::int32_t toneSpeed = 50;            // milliseconds
  std::int32_t tonesDuration = 15;        // seconds
  std::int32_t preTonesDelay = 0;         // seconds
  std::int32_t loopTime = 30;             // seconds
  float txFrequency = kDefaultFrequency;  // MHz
  float rxFrequency = kDefaultFrequency;  // MHz
  float calibration = 0.0f;               // percent
  ToneArray tones = DefaultTones();
  std::int32_t toneCount = kDefaultToneCount;  // valid entries of tones, 0..200
  std::uint8_t ledEnabled = 1;
  std::uint8_t randomTones = 0;
  std::uint8_t randomSpeed = 0;
  std::uint8_t randomMorse = 0;
  std::uint8_t autoStart = 0;
  std::uint8_t disableRx = 0;
  std::int32_t unlockCode = 6952;  // four decimal digits
  std::int32_t initialDelay = 0;   // minutes
  std::int32_t totalRuntime = 0;   // minutes

  bool operator==(const BeaconConfig&) const = default;
};

// A beacon that neither listens (disableRx) nor starts by itself could never
// be started: such a record gets autoStart. True when it set it.
bool ApplyAutoStartRule(BeaconConfig& config);

}  // namespace larkbeam
