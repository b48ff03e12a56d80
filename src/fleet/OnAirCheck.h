// The plan check's on-air rule, one for every front end (the command line's
// plan check, the page's event): two beacons on the same TX frequency that are
// on air at the same moment within the first hour confuse every hunter, and a
// transmission longer than its Loop Time is cut by the next loop. Both are
// warnings, not refusals: the plan may mean it (a beacon that nobody hunts).
// Every beacon is taken to be started at the same moment, and to hold its
// record as the on-air model reads it (OnAir.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fleet/FleetPlan.h"
#include "fleet/OnAir.h"

namespace larkbeam::fleet {

// How far the rule looks: the first hour after the start (a beacon's Total
// Runtime ends its own windows before that).
inline constexpr OnAirTime kOnAirCheckHorizon = 60 * kOnAirMinute;

struct OnAirWarning {
  enum class Kind {
    OnAirTogether,         // `beacon` and `other` from `at` on `txFrequency`
    LoopCutsTransmission,  // `beacon`'s transmission is longer than its Loop Time
  };
  Kind kind = Kind::OnAirTogether;
  std::size_t beacon = 0;  // plan index (the earlier of a pair)
  std::size_t other = 0;   // OnAirTogether: the later beacon of the pair
  OnAirTime at = 0;        // OnAirTogether: the first moment both are on air
  float txFrequency = 0;   // MHz, as held
  // A time it rests on is an estimate (a random option, a character without
  // a Morse sign).
  bool estimate = false;
  std::string text;  // "warning: beacons[0] ("fox1") and ..."
};

// The first moment two beacons' windows (each in time order, none
// overlapping another of its own) are on air together; nothing if never.
// Windows that only touch are not together.
std::optional<OnAirTime> FirstTogether(const std::vector<OnAirWindow>& a,
                                       const std::vector<OnAirWindow>& b);

// Every span (start, end) in which two beacons' windows (as FirstTogether
// takes them) are on air together, in time order: one pass over both, so a
// lane of thousands of loops costs no more than its windows.
std::vector<std::pair<OnAirTime, OnAirTime>> TogetherSpans(const std::vector<OnAirWindow>& a,
                                                           const std::vector<OnAirWindow>& b);

// The beacons' timings as the plan's check reads them: each record as its
// beacon will hold it, in the "from" file's generation when the plan has one
// (a plan's beacons are identified only when they are written).
std::vector<OnAirTimings> PlanOnAirTimings(const FleetPlan& plan);

// The plan's on-air warnings, by plan index: a beacon's cut transmission,
// then each pair it is on air together with.
std::vector<OnAirWarning> PlanOnAirWarnings(const FleetPlan& plan);

}  // namespace larkbeam::fleet
