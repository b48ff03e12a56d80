// The configuration record as JSON: one object whose keys are the record's
// field names. Tones are an array of toneCount numbers, the six flags are
// booleans (0 and 1 are accepted on input), floats are written in their
// shortest exact form and read as the nearest 32-bit float, and the Morse text
// bytes 1..255 are the code points U+0001..U+00FF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"
#include "record/ConfigFields.h"

namespace larkbeam::record {

// Every field of `config`, in the record's order, pretty-printed, ending in a
// line break.
std::string ConfigToJson(const BeaconConfig& config);

// One field's JSON value, as ConfigToJson writes it.
std::string FieldToJson(const Field& field, const BeaconConfig& config);

// The differences between `a` and `b` in `differing` (DifferingFields):
// {"equal": ..., "differences": [{"field": NAME, "a": ..., "b": ...}, ...]},
// one difference a line, ending in a line break.
std::string DifferencesToJson(const std::vector<const Field*>& differing, const BeaconConfig& a,
                              const BeaconConfig& b);

// Applies the fields present in `text` over `config`; missing keys keep their
// value. On bad input returns false with a message that names the offending
// key in `error`; `config` may then hold some of the fields applied before
// the error, so callers apply to a copy.
bool ApplyConfigJson(std::string_view text, BeaconConfig& config, std::string& error);

}  // namespace larkbeam::record
