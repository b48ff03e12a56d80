// --set FIELD=VALUE: one field of the record from the command line, read by
// the same rules as its JSON value (numbers as text, flags as true, false, 1
// or 0, tones as a comma-separated list, the Morse text as UTF-8 with code
// points U+0001..U+00FF).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"

namespace larkbeam::record {

// Applies one FIELD=VALUE; false with a message naming the field (or the
// argument, when it has no '=' or names no field) in `error`.
bool ApplySetting(std::string_view assignment, BeaconConfig& config, std::string& error);

// Applies each in order; stops at the first error.
bool ApplySettings(const std::vector<std::string>& assignments, BeaconConfig& config,
                   std::string& error);

// A record as a command builds it: the factory defaults, then the fields of
// the JSON `json` (none without one), then each assignment. False with a
// message, the JSON's problems after `jsonName` ("config.json: ..."), and
// `config` untouched.
bool BuildRecord(const std::optional<std::string_view>& json, const std::string& jsonName,
                 const std::vector<std::string>& assignments, BeaconConfig& config,
                 std::string& error);

}  // namespace larkbeam::record
