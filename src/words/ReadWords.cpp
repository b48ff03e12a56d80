// A failed read in words (see ReadWords.h).
#include "words/ReadWords.h"

namespace larkbeam::words {

std::string ReadFailureText(const BeaconDevice& device) {
  // Only a CorruptedEeprom outcome gets words; every other outcome returns empty.
  if (device.outcome() != Outcome::CorruptedEeprom) return {};
  const std::string got = std::to_string(device.rxLength());
  const std::string whole = std::to_string(kImageSize);
  // The comparison is done in int32_t, matching rxLength; any reply that is not shorter than the
  // image is worded as extra traffic on the line.
  if (device.rxLength() < static_cast<std::int32_t>(kImageSize))
    return "the beacon's reply ended after " + got + " of " + whole +
           " bytes: it came late or was cut off; reading again may succeed";
  return "the beacon's reply was " + got + " bytes, not " + whole +
         ": something else sends on the line as well";
}

}  // namespace larkbeam::words
