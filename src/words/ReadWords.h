// What a read that failed received, in words.
#pragma once

#include <string>

#include "device/BeaconDevice.h"

namespace larkbeam::words {

// What a read whose reply was not one image ("Corrupted EEPROM") received: a
// reply cut short (late, or cut off) or one too long (something else sends
// on the line). Empty for any other outcome.
std::string ReadFailureText(const BeaconDevice& device);

}  // namespace larkbeam::words
