// The outcome of a fleet run, one row per beacon in plan order: as a table
// for people, and as JSON for scripts and for --retry-failed:
//   {"plan": "sha256:...",
//    "beacons": [{"name": "fox1", "port": "/dev/ttyUSB0", "generation": 2,
//                 "result": "verified", "status": "Config Written Successfully!",
//                 "backup": "/home/.../2026-..._gen2_MOE.lb1",
//                 "warnings": ["warning: unlockCode: 1234 given; ..."]}, ...]}
// "generation" is null until a beacon has been identified, "backup" null when
// none was kept; a plan whose beacons take turns adds each beacon's
// "slot": {"start": "0:02", "minutes": 1} after its port (a report without
// slots reads as before); "warnings" lists what the write said beyond its status (a
// setting the beacon cannot hold, a value it holds otherwise); "plan" is the
// fingerprint of the plan (PlanDigest.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceGeneration.h"
#include "fleet/TurnSlot.h"

namespace larkbeam::fleet {

enum class BeaconResult { NotDone, Verified, Failed };

std::string_view ResultName(BeaconResult result);  // "not done", "verified", "failed"

struct BeaconOutcome {
  std::string name;
  std::string port;
  DeviceGeneration generation = DeviceGeneration::None;
  BeaconResult result = BeaconResult::NotDone;
  std::string status;  // the beacon's last status text
  std::optional<std::string> backup;
  std::vector<std::string> warnings;            // "warning: ...", "note: ...", "hint: ..."
  std::optional<TurnSlot> slot = std::nullopt;  // when the plan's beacons take turns
};

// A run succeeded only when every beacon of it was verified.
bool AllVerified(const std::vector<BeaconOutcome>& outcomes);

std::string FleetReportJson(const std::vector<BeaconOutcome>& outcomes,
                            const std::string& planDigest);
// Names, ports and statuses with control characters shown escaped (and each
// beacon's slot, "0:02-0:03", when they take turns); after the table, each
// beacon's warnings, "fox1: warning: ...".
std::string FleetReportTable(const std::vector<BeaconOutcome>& outcomes);

// Reads a report written by FleetReportJson; `planDigest` is empty when the
// report carries none. False with a message.
bool ReadFleetReport(std::string_view text, std::vector<BeaconOutcome>& outcomes,
                     std::string& planDigest, std::string& error);

}  // namespace larkbeam::fleet
