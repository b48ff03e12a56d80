// Typed tone entries against what a list keeps (see ToneEntries.h).
#include "record/ToneEntries.h"

#include <algorithm>

#include "config/BeaconConfig.h"
#include "record/NumberGrammar.h"

namespace larkbeam::record {
namespace {

// The first of the entries a list keeps for which `found` holds.
template <typename Found>
std::optional<ToneEntry> FirstKept(const std::vector<std::int32_t>& typed, Found found) {
  const std::size_t kept = std::min(typed.size(), static_cast<std::size_t>(kMaxTones));
  for (std::size_t i = 0; i < kept; ++i)
    if (found(typed[i])) return ToneEntry{i + 1, typed[i]};
  return std::nullopt;
}

}  // namespace

std::optional<ToneEntry> FirstEndingTone(const std::vector<std::int32_t>& typed) {
  return FirstKept(typed, [](std::int64_t value) { return ToneByte(value) == 0; });
}

std::optional<ToneEntry> FirstChangedTone(const std::vector<std::int32_t>& typed) {
  return FirstKept(typed, [](std::int64_t value) { return !IsTone(value); });
}

bool MoreTonesThanAList(const std::vector<std::int32_t>& typed) {
  return typed.size() > static_cast<std::size_t>(kMaxTones);
}

}  // namespace larkbeam::record
