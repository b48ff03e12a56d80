// A configuration image: the beacon's whole EEPROM, 256 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace larkbeam {

inline constexpr std::size_t kImageSize = 256;
using Image = std::array<std::uint8_t, kImageSize>;

// For each byte of an image, the bits that belong to something (a field).
using ImageBits = std::array<std::uint8_t, kImageSize>;

}  // namespace larkbeam
