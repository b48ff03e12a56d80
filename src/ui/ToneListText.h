// The tone list as the dialog shows it: values separated by ", ", ten to a
// line, each full line ending in ", " and "\r\n"; and the form's reading of
// any list of the typed-number grammar's tone list (record/NumberGrammar.h)
// into the record, each entry kept as record/ToneEntries.h says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/BeaconConfig.h"

namespace larkbeam::ui {

// The first `count` entries of `tones` (count clamped to 0..200).
std::string FormatToneList(const ToneArray& tones, std::int32_t count);

// Splits `text` into its entries, converts each with the integer grammar
// and keeps its low 8 bits (300 gives 44, -1 gives 255). Stores the tones in
// the first entries of `tones` (the rest keep their values) and sets `count`.
// No token at all gives the single tone 1. Only the first 200 tokens are
// taken; any further ones are ignored.
void ParseToneList(std::string_view text, ToneArray& tones, std::int32_t& count);

}  // namespace larkbeam::ui
