// The write plan (device/WritePlan.h) on the console: a tick grid on the
// link's clock paces it, its status texts are echoed, its events and its end
// are worded on stderr, and a stop request reaches it between ticks.
// `larkbeam write` and every beacon of `larkbeam fleet` run it.
#pragma once

#include <functional>
#include <string>

#include "cli/Command.h"
#include "device/BeaconLink.h"
#include "device/WritePlan.h"

namespace larkbeam::cli {

struct WriteWording {
  // Names a configuration file being written ("FILE looks made for ...").
  std::string sourceName;
  // Says what refuses a cut, in the warning lines ("--truncate cuts it").
  bool truncateOption = true;
  // Beacons come and go on the port (a fleet on one port): a port lost
  // before anything was written means only that no beacon is attached, and
  // the caller says so in its own words; nothing is said of a lost port.
  bool beaconMayGo = false;
};

// Runs `request` to its end. `accept` answers the AcceptBeacon question
// (request.askAccept); it may prompt.
WriteResult RunWritePlan(BeaconLink& link, Console& console, WriteRequest request,
                         const WriteWording& wording,
                         const std::function<bool(const BeaconDevice&)>& accept = {});

// One line on how the plan ended, for stderr and the fleet report: empty
// when the device's status says it all (a verified write, a failed
// identification or verification).
std::string WriteEndText(const WriteResult& result, const WriteRequest& request,
                         const WriteWording& wording);

}  // namespace larkbeam::cli
