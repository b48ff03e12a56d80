// The device's ticks, driven (see TickDriver.h).
#include "device/TickDriver.h"

#include <utility>

namespace larkbeam {
namespace {

// Takes the plan's events, which empties its queue even when no events hook is set, so they never
// pile up. It then shows the device, so the events come before the status they led to.
void Report(WritePlan& plan, const TickHooks& hooks) {
  std::vector<WriteEvent> events = plan.TakeEvents();
  if (hooks.events) hooks.events(events);
  if (hooks.shown) hooks.shown(plan.device());
}

// Without a runTick hook the tick runs directly, on the caller's thread.
void Run(const TickHooks& hooks, bool writes, const std::function<void()>& tick) {
  if (hooks.runTick) {
    hooks.runTick(writes, tick);
  } else {
    tick();
  }
}

}  // namespace

void StepWrite(WritePlan& plan, const TickHooks& hooks) {
  // NextTickWrites is asked before the tick runs, so the flag describes the tick about to run.
  Run(hooks, plan.NextTickWrites(), [&plan] { plan.Tick(); });
  Report(plan, hooks);
}

TickDriver::TickDriver(TickClock clock, TickHooks hooks)
    : pacer_(std::move(clock)), hooks_(std::move(hooks)) {}

bool TickDriver::StopRequested() const { return hooks_.stopRequested && hooks_.stopRequested(); }

const WriteResult& TickDriver::RunWrite(WritePlan& plan) {
  plan.Start();
  if (hooks_.shown) hooks_.shown(plan.device());
  while (!plan.Done()) {
    if (plan.Pending() != WritePlan::Question::None) {
      // Only AcceptBeacon can be declined, and only by a set hook that returns false;
      // ConfirmFindings is always accepted.
      const bool decline = plan.Pending() == WritePlan::Question::AcceptBeacon &&
                           hooks_.acceptBeacon && !hooks_.acceptBeacon(plan.device());
      if (decline) {
        plan.Decline();
      } else {
        plan.Accept();
      }
      Report(plan, hooks_);
      // A question is answered without waiting for a tick, and the loop looks again at once.
      continue;
    }
    // The plan honours a stop at its next tick; a write under way finishes
    // first, its ticks still on the grid.
    if (StopRequested()) plan.RequestStop();
    pacer_.WaitForTick();
    if (StopRequested()) plan.RequestStop();
    StepWrite(plan, hooks_);
  }
  // Delivers what the last step left, e.g. when Start failed and Done held before any tick.
  if (hooks_.events) hooks_.events(plan.TakeEvents());
  return plan.Result();
}

TransferStop TickDriver::RunIdentify(BeaconDevice& device, TransferState goal) {
  device.StartFreshIdentify(goal);
  if (hooks_.shown) hooks_.shown(device);
  // A port that did not open ends the run before any wait or tick.
  if (device.outcome() == Outcome::PortOpenFailed) return TransferStop::OpenFailed;
  SerialPort& port = device.port();
  while (device.state() != TransferState::Idle) {
    if (StopRequested()) return TransferStop::Stopped;
    pacer_.WaitForTick();
    if (StopRequested()) return TransferStop::Stopped;
    // Identification ticks never count as part of a write.
    Run(hooks_, false, [&device] { device.Tick(); });
    if (hooks_.shown) hooks_.shown(device);
    // Both checks come after each tick, so a failure ends the run before the next wait.
    if (port.Failed()) return TransferStop::PortLost;
    if (port.LastDrainCut()) return TransferStop::LineBusy;
  }
  return TransferStop::Idle;
}

}  // namespace larkbeam
