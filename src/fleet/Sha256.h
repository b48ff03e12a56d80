// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hex digits: the
// fingerprint a fleet report carries of the plan it was made from.
#pragma once

#include <string>
#include <string_view>

namespace larkbeam::fleet {

std::string Sha256Hex(std::string_view bytes);

}  // namespace larkbeam::fleet
