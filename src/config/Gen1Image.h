// The image layout of generation 1: 16-bit times and a 5 kHz step count, and
// the Morse text and tone list sharing bytes 16..255, with their start offsets
// in bytes 1 and 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/BeaconConfig.h"
#include "config/Image.h"

namespace larkbeam {

// Overwrites all of `image` from `config`. Raises config.speed to 3 when below.
// Returns true when the Morse text or the tone list had to be cut; telling
// the user is the caller's part.
bool EncodeGen1Image(BeaconConfig& config, bool noLimit, Image& image);

// Fills `config` from `image` when rxLength is 256 and returns true; any other
// length leaves `config` alone and returns false (a corrupted EEPROM).
bool DecodeGen1Image(const Image& image, std::int32_t rxLength, BeaconConfig& config);

// The bits of the image that hold the record field named `field` (as the
// record names it); none for a field this layout does not carry.
ImageBits FieldBitsGen1(std::string_view field);

}  // namespace larkbeam
