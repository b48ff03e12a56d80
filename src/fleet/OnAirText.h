// The words for the on-air model's times and frequencies, one wording for the
// plan check's warnings, the turns' refusals and the report's slots.
#pragma once

#include <cstdint>
#include <string>

#include "fleet/OnAir.h"

namespace larkbeam::fleet {

// A moment since the start, in whole seconds rounded down: "0:02:15".
std::string ClockText(OnAirTime time);

// A moment in whole minutes since the start: "0:02", "4:15".
std::string MinuteClockText(std::int64_t minutes);

// A length in seconds, to a tenth: "5 s", "42.6 s".
std::string SecondsText(OnAirTime length);

// A TX frequency to the kHz the beacons hold: "144.500 MHz".
std::string FrequencyText(float mhz);

// The frequency in whole kHz, for telling whether two beacons share one;
// kNoFrequency for a value that is no number.
inline constexpr std::int64_t kNoFrequency = INT64_MIN;
std::int64_t FrequencyKhz(float mhz);

}  // namespace larkbeam::fleet
