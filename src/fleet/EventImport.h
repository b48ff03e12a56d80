// A plan of `larkbeam fleet` as an event's front ends (the page, the Linux
// window) take it in with Import Plan: what they say of it, the fields a
// row writes beyond the table's columns, and the note a plan with "noLimit"
// is shown with. Both front ends read the plan itself with ReadFleetPlan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace larkbeam::fleet {

// The largest plan file an event reads: a plan of beacons is a few kilobytes.
inline constexpr std::uint64_t kMaxPlanBytes = std::uint64_t{1} << 20;

// "FILE: 3 beacons".
std::string PlanImportedText(std::string_view file, std::size_t beacons);
// "FILE: WHY; nothing was changed".
std::string PlanNotImportedText(std::string_view file, std::string_view why);
// Why a file of `bytes` is not read as a plan; empty when it may be.
std::string PlanSizeRefusal(std::uint64_t bytes);

// What an entry's "set" (an object, as written) gives beyond the Morse text
// and Initial Delay a row shows: "Also sets speed 18; tones 5, 6", or ""
// when nothing.
std::string AlsoSetsText(std::string_view setJson);

// Shown while the event's plan stores an out-of-band frequency as given.
std::string NoLimitNote();

}  // namespace larkbeam::fleet
