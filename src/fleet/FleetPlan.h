// A fleet plan: the configuration several beacons share and what each one
// has of its own.
//   {
//     "base": {"speed": 15, "loopTime": 300},    (or "from": "FILE.lb1",
//                                                 with "generation": 1, 2 or 3
//                                                 for a file without its record)
//     "noLimit": false,
//     "turns": {"slotMinutes": 1},               (optional: Turns.h)
//     "beacons": [
//       {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
//       ...
//     ]
//   }
// "base" holds record fields over the factory defaults, by the rules of a
// JSON configuration; "from" names a configuration file (relative to the
// plan's folder), read in its own layout: the one its record names, the plan's
// "generation", or the one layout that makes sense of its bytes (a file that
// makes sense in both or neither is refused). A beacon of another layout is
// not written. Each beacon's "set" goes over the base. The whole plan is checked before any port is
// opened: every error names the entry it is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "fleet/TurnSlot.h"

namespace larkbeam::fleet {

struct FleetEntry {
  std::string name;
  std::string port;     // empty when the plan gives none
  std::string setJson;  // the entry's "set" object as written, "{}" when absent
  // base + set, as checked (a "from" file in its own layout), and the
  // slot's Loop Time and Initial Delay when the beacons take turns
  BeaconConfig config;
  std::optional<TurnSlot> slot;  // with "turns" only
};

struct FleetPlan {
  std::string baseJson;  // "base" as written; empty when absent
  std::string fromPath;  // "from", resolved against the plan's folder; empty when absent
  // The "from" file's image, read once when the plan is read: what is checked
  // is what is written, and the plan's fingerprint covers its bytes.
  std::optional<Image> fromImage;
  // The layout the "from" file is in, and what the user should be told of
  // how it was found (a layout judged from the bytes, a damaged record).
  DeviceGeneration fromGeneration = DeviceGeneration::None;
  int statedGeneration = 0;  // the plan's "generation"; 0 when absent
  std::vector<std::string> notes;
  bool noLimit = false;
  std::int32_t slotMinutes = 0;  // "turns": {"slotMinutes": N}; 0 without turns
  std::vector<FleetEntry> beacons;
};

// How messages name a plan's entry: `beacons[2] ("fox3")`.
std::string PlanEntryLabel(std::size_t index, const std::string& name);

// Parses and checks `text`, read from `planPath` (whose folder a relative
// "from" is taken from). `onePort` is the mode that programs every beacon on
// one port, so entries need no port of their own; otherwise every entry must
// name its own port and no port may appear twice. False with a message.
bool ReadFleetPlan(std::string_view text, const std::string& planPath, bool onePort,
                   FleetPlan& plan, std::string& error);

// The record for `entry` on a beacon of `generation`: the base (or the
// "from" file decoded in its own layout), then the entry's set, then its
// slot (false when the generation cannot keep to it, see ApplySlot).
bool BuildEntryConfig(const FleetPlan& plan, const FleetEntry& entry, DeviceGeneration generation,
                      BeaconConfig& config, std::string& error);

}  // namespace larkbeam::fleet
