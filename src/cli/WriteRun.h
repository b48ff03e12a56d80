// The write plan (device/WritePlan.h) on the console: the one tick driver
// (device/TickDriver.h) runs it on the link's clock, its status texts are
// echoed, its events and its end are worded on stderr (words/WriteWords.h),
// and a stop request reaches it between ticks. `larkbeam write` and every
// beacon of `larkbeam fleet` run it.
#pragma once

#include <functional>
#include <string>

#include "cli/Command.h"
#include "device/BeaconLink.h"
#include "device/WritePlan.h"
#include "words/WriteWords.h"

namespace larkbeam::cli {

struct WriteWording {
  // The words' data: the file being written, the options the command has.
  words::WriteVoice voice;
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

}  // namespace larkbeam::cli
