// The tests' own reading of the two image layouts, written from the layout
// descriptions and sharing no code with the codecs: what a beacon of each
// generation holds, field by field. A fault that the encoder and decoder make
// alike (so that they agree with each other) still shows against this model.
#pragma once

#include <string>

#include "config/BeaconConfig.h"
#include "config/Image.h"

namespace larkbeam::test::model {

// The fields `image` holds in the layout of `generation` (1, or 2 and 3),
// over a default record: fields the layout lacks keep their defaults, tone
// entries past the count are 0. Safe for any 256 bytes: the text and tone
// scans stop at the end of the image, the tones also after 200 entries.
BeaconConfig Decode(int generation, const Image& image);

// What a beacon of `generation` holds after `asked` has been encoded (with the
// no-limit switch as given) and read back. Fields the layout lacks, and those
// whose storage the layout leaves undefined (a negative frequency or unlock
// code, a calibration of -100 %, a calibration word of 0, a value too large
// for the arithmetic), keep `asked`'s value; tone entries past the count are 0.
BeaconConfig Expected(int generation, const BeaconConfig& asked, bool noLimit);

// "" when `held`, read by the model, holds for every field the layout carries
// either `asked`'s value (bytes kept from an earlier image may hold a value
// that a fresh encoding would change) or Expected's; otherwise one
// "field held != asked (expected ...); " per field that holds neither.
std::string Judge(const Image& held, int generation, const BeaconConfig& asked, bool noLimit);

// The strict form: "" when `held` holds exactly Expected's value in every
// carried field (undefined ones aside); otherwise
// "field held != expected (asked ...); " per field. For checking an encoder.
std::string Mismatch(const Image& held, int generation, const BeaconConfig& asked, bool noLimit);

}  // namespace larkbeam::test::model
