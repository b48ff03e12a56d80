// Times and frequencies in words (see OnAirText.h).
#include "fleet/OnAirText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace larkbeam::fleet {

std::string ClockText(OnAirTime time) {
  // Integer division drops any fraction of a second. For example, 135 s gives "0:02:15". Hours
  // keep counting past 24.
  const std::int64_t seconds = time / kOnAirSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::string MinuteClockText(std::int64_t minutes) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes / 60),
                static_cast<long long>(minutes % 60));
  return text;
}

std::string SecondsText(OnAirTime length) {
  // Adds half a tenth before dividing by a tenth, so the length is rounded to the nearest tenth.
  // For example, 42.56 s gives 426 tenths, shown as "42.6 s".
  const std::int64_t tenths = (length + kOnAirSecond / 20) / (kOnAirSecond / 10);
  char text[32];
  // A whole number of seconds is shown without ".0".
  if (tenths % 10 == 0) {
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(tenths / 10));
  } else {
    std::snprintf(text, sizeof text, "%lld.%lld s", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
  }
  return text;
}

std::int64_t FrequencyKhz(float mhz) {
  if (!std::isfinite(mhz)) return kNoFrequency;
  // Goes through double and rounds to the nearest kHz, so 144.5 MHz gives 144500.
  return std::llround(static_cast<double>(mhz) * 1000.0);
}

std::string FrequencyText(float mhz) {
  const std::int64_t khz = FrequencyKhz(mhz);
  if (khz == kNoFrequency) return "an unknown frequency";
  // Working on the magnitude prints the sign once and keeps the digits after the point positive.
  // For example, -1500 kHz gives "-1.500 MHz". kNoFrequency never reaches this line.
  const long long size = std::llabs(khz);
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%03lld MHz", khz < 0 ? "-" : "", size / 1000,
                size % 1000);
  return text;
}

}  // namespace larkbeam::fleet
