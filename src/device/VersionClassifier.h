// Classifies a beacon's identification reply by its first bytes into a
// generation, an incompatible firmware, or nothing known.
#pragma once

#include <string_view>

#include "config/DeviceGeneration.h"

namespace larkbeam {

struct VersionClass {
  enum class Kind { Recognised, Incompatible, Unknown };
  Kind kind = Kind::Unknown;
  DeviceGeneration generation = DeviceGeneration::None;  // set when Recognised
};

// The prefixes are tested in a fixed order and compared byte for byte, case
// included; a byte in front of a prefix (an echo, a line feed) defeats it.
VersionClass ClassifyVersion(std::string_view text);

}  // namespace larkbeam
