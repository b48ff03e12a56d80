// A fleet plan: the configuration several beacons share and what each one
// has of its own.
//   {
//     "base": {"speed": 15, "loopTime": 300},    (or "from": "FILE.lb1")
//     "noLimit": false,
//     "beacons": [
//       {"name": "fox1", "port": "/dev/ttyUSB0", "set": {"morseText": " MOE "}},
//       ...
//     ]
//   }
// "base" holds record fields over the factory defaults, by the rules of a
// JSON configuration; "from" names a configuration file (relative to the
// plan's folder), decoded in each beacon's own layout. Each beacon's "set"
// goes over the base. The whole plan is checked before any port is opened:
// every error names the entry it is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam::fleet {

struct FleetEntry {
  std::string name;
  std::string port;     // empty when the plan gives none
  std::string setJson;  // the entry's "set" object as written, "{}" when absent
  // base + set, as checked (a "from" file in the second-generation layout;
  // the checks also read it in the first's)
  BeaconConfig config;
};

struct FleetPlan {
  std::string baseJson;  // "base" as written; empty when absent
  std::string fromPath;  // "from", resolved against the plan's folder; empty when absent
  // The "from" file's image, read once when the plan is read: what is checked
  // is what is written, and the plan's fingerprint covers its bytes.
  std::optional<Image> fromImage;
  bool noLimit = false;
  std::vector<FleetEntry> beacons;
};

// Parses and checks `text`, read from `planPath` (whose folder a relative
// "from" is taken from). `onePort` is the mode that programs every beacon on
// one port, so entries need no port of their own; otherwise every entry must
// name its own port and no port may appear twice. False with a message.
bool ReadFleetPlan(std::string_view text, const std::string& planPath, bool onePort,
                   FleetPlan& plan, std::string& error);

// The record for `entry` on a beacon of `generation`: the base (or the
// "from" file decoded in that generation's layout), then the entry's set.
bool BuildEntryConfig(const FleetPlan& plan, const FleetEntry& entry, DeviceGeneration generation,
                      BeaconConfig& config, std::string& error);

}  // namespace larkbeam::fleet
