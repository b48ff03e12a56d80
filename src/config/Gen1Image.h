// The image layout of generation 1: 16-bit times and a 5 kHz step count, and
// the Morse text and tone list sharing bytes 16..255, with their start offsets
// in bytes 1 and 0.
#pragma once

#include <cstdint>
#include <string>

#include "config/BeaconConfig.h"
#include "config/Image.h"

namespace larkbeam {

// Overwrites all of `image` from `config`. Raises config.speed to 3 when below.
// Returns true when the Morse text or the tone list had to be cut; the
// truncation notice has then been shown.
bool EncodeGen1Image(BeaconConfig& config, bool noLimit, Image& image);

// Fills the fields this layout carries when rxLength is 256 and sets `status`
// to "Read Config Successful"; any other length leaves `config` alone and sets
// "Corrupted EEPROM".
void DecodeGen1Image(const Image& image, std::int32_t rxLength, BeaconConfig& config,
                     std::string& status);

}  // namespace larkbeam
