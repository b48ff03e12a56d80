// What a tone list typed entry by entry becomes in the record and an image:
// each entry is kept as its low 8 bits (300 becomes 44, -1 becomes 255), a
// 0 ends the list in an image, and a list holds kMaxTones entries at most.
// A front end words these findings; the facts are here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace larkbeam::record {

// The byte an entry is kept as.
constexpr std::uint8_t ToneByte(std::int64_t typed) {
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(typed) & 0xFFu);
}

struct ToneEntry {
  std::size_t number = 0;  // 1 for the first entry
  std::int64_t typed = 0;
};

// Of the entries a list keeps, the first kept as 0: the beacon would take it
// for the end of the list.
std::optional<ToneEntry> FirstEndingTone(const std::vector<std::int32_t>& typed);
// Of the entries a list keeps, the first kept otherwise than typed (not 1..255).
std::optional<ToneEntry> FirstChangedTone(const std::vector<std::int32_t>& typed);
// Whether entries past the most a list holds were typed.
bool MoreTonesThanAList(const std::vector<std::int32_t>& typed);

}  // namespace larkbeam::record
