// Where a configuration file's image came from: the beacon generation whose
// layout its bytes are in, the identification text of the beacon it was read
// from or made for, and whether the no-limit rule (a TX frequency outside the
// band stored as given) was in force when its bytes were made.
//
// The 264 bytes of the format have no place for this, and every reader of the
// format reads those 264 bytes only, so the record follows them as a short
// trailer that such readers never see:
//   264  4    "LBGN"
//   268  1    version of the trailer: 1
//   269  1    generation: 1, 2 or 3
//   270  1    flags: bit 0, the no-limit rule was in force
//   271  1    n, the length of the identification text (0..255)
//   272  n    the identification text, as the beacon sent it
//   272+n 4   CRC-32 of every byte before it (header, image and trailer),
//             little endian
// The checksum covers the image too, so a trailer left behind an image that
// was changed afterwards (by a hex editor, or a program that rewrites only
// the first 264 bytes) no longer matches, and is ignored with a warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam {

struct FileOrigin {
  DeviceGeneration generation = DeviceGeneration::None;  // Gen1, Gen2 or Gen3
  std::string identification;  // at most kMaxOriginIdentification bytes are kept
  bool noLimit = false;
  bool operator==(const FileOrigin&) const = default;
};

inline constexpr std::size_t kMaxOriginIdentification = 255;
// The most a file with the record holds: what a reader reads.
inline constexpr std::size_t kMaxOriginTrailerSize = 4 + 4 + kMaxOriginIdentification + 4;

// The trailer's bytes for `origin` over the file's first 264 bytes.
std::vector<std::uint8_t> OriginTrailer(std::span<const std::uint8_t> head,
                                        const FileOrigin& origin);

struct OriginReading {
  enum class State {
    Absent,    // nothing follows the image, or not a trailer of ours
    Recorded,  // `origin` holds the record
    Damaged,   // a trailer that is damaged, cut, of a later version, or
               // that does not match the image: ignored (`problem` says why)
  };
  State state = State::Absent;
  std::optional<FileOrigin> origin;
  std::string problem;
};

// Reads the record from a whole file's bytes (at least its 264 bytes).
OriginReading ReadOrigin(std::span<const std::uint8_t> file);

// The warning for a damaged record, with the file's name in front.
std::string DamagedOriginWarning(const std::string& fileName, const OriginReading& reading);

}  // namespace larkbeam
