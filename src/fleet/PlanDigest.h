// The fingerprint of a fleet plan that its reports carry, and the check that
// a report handed to --retry-failed was made from this very plan: another
// plan's report (same names, other values), a hand-made one or one naming a
// beacon twice would otherwise count beacons as verified that never got this
// plan's configuration.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"

namespace larkbeam::fleet {

// "sha256:<64 hex digits>" over what the plan writes: noLimit, the turns,
// and each beacon's name, port and checked configuration (its slot's Loop
// Time and Initial Delay included), in plan order. Layout and
// key order of the plan file do not matter; any value that reaches a beacon
// does.
std::string PlanDigest(const FleetPlan& plan);

// True when `reportDigest` is the plan's and `earlier` holds each beacon of
// the plan exactly once. False with the reason otherwise.
bool CheckReportForPlan(const FleetPlan& plan, const std::string& reportDigest,
                        const std::vector<BeaconOutcome>& earlier, std::string& error);

// An earlier run's report, read from `text` and checked against `plan` as
// above. False with a message.
bool ReadEarlierReport(const FleetPlan& plan, std::string_view text,
                       std::vector<BeaconOutcome>& earlier, std::string& error);

}  // namespace larkbeam::fleet
