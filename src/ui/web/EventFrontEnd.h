// One event row's side of a fleet run, in the row's own module: the write
// run by the one tick driver (device/TickDriver.h) on the row's clock, the
// page kept responsive between ticks (emscripten_sleep), and the row's status
// and progress handed to the page as they change (Module.eventRow).
#pragma once

#include "fleet/FleetRun.h"

namespace larkbeam::web {

class EventFrontEnd final : public fleet::FleetFrontEnd {
 public:
  void BeaconsStarted(const std::vector<std::size_t>&) override {}
  void BeaconsEnded() override {}
  fleet::BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                              const std::function<bool(const BeaconDevice&)>& accept) override;
  void BeaconEnded(std::size_t, const fleet::BeaconOutcome&, const WriteResult&,
                   fleet::BeaconEnd) override {}
  bool StopRequested() override { return false; }
  void WaitingFor(std::size_t) override {}
  std::optional<fleet::ConnectAnswer> AskConnect(std::size_t) override { return std::nullopt; }
  std::optional<fleet::OverwriteAnswer> FoundProgrammed(std::size_t, const std::string&,
                                                        const std::string&, bool) override {
    return std::nullopt;
  }
  void NotConnected(std::size_t, WriteFailure) override {}
};

// How far a write has got, from 0 to 1, by its device's state.
double WriteProgress(const BeaconDevice& device);

}  // namespace larkbeam::web
