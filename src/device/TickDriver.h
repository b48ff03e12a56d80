// The one driver of the device's 100 ms ticks. Front ends that run a transfer
// to its end in one call (the command-line tool's reads and writes, each
// beacon of a fleet, each row of the page's event) give it a clock and their
// hooks; it paces the ticks on the grid (TickPacer.h, with its one catch-up
// rule), answers the write plan's questions through the hooks, asks for a
// stop between ticks and shows each step. A host whose own timer calls the
// ticks (the dialog's, the Linux window's, the page's pump) runs the same
// step, StepWrite, from that timer, on its own thread.
#pragma once

#include <functional>
#include <vector>

#include "device/BeaconDevice.h"
#include "device/TickPacer.h"
#include "device/WritePlan.h"

namespace larkbeam {

// What a front end does around the ticks; every member may be left empty.
struct TickHooks {
  // Asked before and after each wait (Ctrl-C). A write plan is asked to stop,
  // and finishes a write under way first; the device's own transfer ends at
  // once.
  std::function<bool()> stopRequested;
  // Runs `tick`; `writes`: it talks to the beacon as part of a write (the
  // console holds its stop signals back around such a tick).
  std::function<void(bool writes, const std::function<void()>& tick)> runTick;
  // After the start, each answer and each tick: the plan's events since the
  // last step, oldest first (what a tick did before the status it left) ...
  std::function<void(const std::vector<WriteEvent>& events)> events;
  // ... then the device as it now stands (its status).
  std::function<void(const BeaconDevice& device)> shown;
  // The answer to the plan's AcceptBeacon question, once the beacon has been
  // read: true goes on. Empty: the plan goes on. (A ConfirmFindings question
  // is accepted: a front end that confirms findings asks before the write.)
  std::function<bool(const BeaconDevice& device)> acceptBeacon;
};

// One tick of `plan`, then its events and the device shown.
void StepWrite(WritePlan& plan, const TickHooks& hooks);

// How the device's own transfer ended.
enum class TransferStop {
  Idle,        // it ran to its end; the device's outcome tells the rest
  OpenFailed,  // the port would not open (its open failure says why)
  Stopped,     // a stop request
  PortLost,    // the port failed (its last error says how)
  LineBusy,    // a drain reached its bound: another device talks on the line
};

class TickDriver {
 public:
  // The grid starts now: the first tick falls one period later.
  TickDriver(TickClock clock, TickHooks hooks);

  // Starts `plan` and runs it to its end.
  const WriteResult& RunWrite(WritePlan& plan);
  // Starts a fresh identification with `goal` (IdentifyOnly or
  // IdentifyThenRead, as Read Version and Read Config start it) and runs it
  // until the device is idle; a stop request, a port that fails or a line
  // that never falls silent end it at once, since running on could only end
  // in a misleading outcome. Nothing is closed here.
  TransferStop RunIdentify(BeaconDevice& device, TransferState goal);

 private:
  bool StopRequested() const;

  TickPacer pacer_;
  TickHooks hooks_;
};

}  // namespace larkbeam
