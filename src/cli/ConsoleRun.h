// The device's transfers on the console, their ticks run by the one driver
// (device/TickDriver.h) on the link's clock, their status texts echoed on
// stderr as they change, what they end in worded there (words/).
// An identification (with a read when asked) writes nothing to the beacon, so
// a stop request (Ctrl-C, SIGTERM, SIGHUP, a closed pipe, output that cannot
// be written) ends it at once, as do a port that fails and a line that never
// falls silent. The write plan (device/WritePlan.h), which `larkbeam write`
// and every beacon of `larkbeam fleet` run, takes a stop request between
// ticks and finishes a write under way first.
#pragma once

#include <functional>

#include "cli/Command.h"
#include "device/BeaconLink.h"
#include "device/TickDriver.h"
#include "device/WritePlan.h"
#include "words/WriteWords.h"

namespace larkbeam::cli {

// False, with a message, when this build has no serial driver.
bool LinkReady(BeaconLink& link, Console& console);

// A fresh identification with `goal` (TickDriver::RunIdentify) run to its
// end: kExitOk when it ran to its end (the device's outcome tells the rest);
// otherwise the exit status, after saying why on stderr (a port that would
// not open with a hint), the port closed.
int RunIdentify(BeaconLink& link, Console& console, TransferState goal);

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
