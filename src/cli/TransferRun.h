// An identification (with a read when asked) on the console: the device's
// own state machine (BeaconDevice::StartFreshIdentify), its ticks driven by
// the one driver (device/TickDriver.h), its status texts echoed on stderr as
// they change. Nothing
// is written to the beacon here (writes run through WriteRun.h), so a stop
// request (Ctrl-C, SIGTERM, SIGHUP, a closed pipe, output that cannot be
// written) ends it at once. Two faults end it too, since running on could
// only end in a misleading status: a port that fails (an adapter pulled),
// and a line that does not fall silent within a drain's bound (another
// program or device talking on it).
#pragma once

#include <string>

#include "cli/Command.h"
#include "device/BeaconLink.h"
#include "device/TickDriver.h"
#include "device/TransferState.h"

namespace larkbeam::cli {

class StatusEcho;

enum class TransferEnd {
  Finished,     // ran until idle; the device's outcome tells the rest
  OpenFailed,   // the port could not be opened; its message and a hint shown
  Interrupted,  // stopped by a stop request; said so; the port is closed
  PortLost,     // the port failed; said so; the port is closed
  LineBusy,     // a drain reached its bound; said so; the port is closed
};

// False, with a message, when this build has no serial driver.
bool LinkReady(BeaconLink& link, Console& console);

// The console's part of the driver: a stop request stops, each step's status
// is echoed, and output that cannot be written is a stop request too.
TickHooks ConsoleHooks(Console& console, StatusEcho& echo);

// "larkbeam: hint: " and why `portName` would not open, if there is more to
// say than the status.
void SayOpenFailure(Console& console, const SerialPort& port, const std::string& portName);

// A fresh identification with `goal` (IdentifyOnly or IdentifyThenRead), as
// the dialog's Read Version and Read Config start it, run to its end.
TransferEnd RunIdentify(BeaconLink& link, Console& console, TransferState goal);

}  // namespace larkbeam::cli
