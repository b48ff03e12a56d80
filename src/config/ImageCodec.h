// Encoding and decoding by generation: the one place that knows which layout
// each generation uses (generation 1 its own, generations 2 and 3 the second
// layout). The no-limit switch is a parameter: whoever calls decides it, and
// only the front ends know what the user asked for.
#pragma once

#include <cstdint>
#include <string_view>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "config/Outcome.h"

namespace larkbeam {

enum class EncodeResult {
  Encoded,    // `image` holds the whole record
  Truncated,  // `image` was written, with the Morse text or tone list cut
  NoLayout,   // no generation identified; `image` is untouched
};

// Overwrites all of `image` from `config` in the layout of `generation`. While
// `noLimit` is false, a transmit frequency outside 144..148 MHz is stored as
// 146.565 MHz (the record keeps the typed value).
EncodeResult EncodeByGeneration(DeviceGeneration generation, BeaconConfig& config, bool noLimit,
                                Image& image);

// Decodes `image`, of which `length` bytes arrived, into `config` in the layout
// of `generation`. Returns ReadOk, CorruptedEeprom (any length but 256;
// `config` untouched) or ReadVersionFirst (no generation; `config` untouched).
Outcome DecodeByGeneration(DeviceGeneration generation, const Image& image, std::int32_t length,
                           BeaconConfig& config);

// The bits of an image in the layout of `generation` that hold the record
// field named `field`; none for a field the layout does not carry (or no
// generation).
ImageBits FieldBits(DeviceGeneration generation, std::string_view field);

}  // namespace larkbeam
