// The window's side of an event's fleet run: each beacon's write plan paced
// on the 100 ms tick grid on that beacon's own thread (the fleet run gives
// each one), its status and progress handed on as they change, and the
// window's close turned into a stop that lets writes under way finish.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "fleet/FleetRun.h"

namespace larkbeam::ui {

class WindowEventFrontEnd final : public fleet::FleetFrontEnd {
 public:
  // Called from each beacon's thread with its plan index, its status (the
  // beacon's bytes, Latin-1) and how far its write has got (0 to 1).
  using RowShown = std::function<void(std::size_t beacon, const std::string& status, double)>;

  WindowEventFrontEnd(RowShown shown, const std::atomic<bool>& stop)
      : shown_(std::move(shown)), stop_(stop) {}

  void BeaconsStarted(const std::vector<std::size_t>&) override {}
  void BeaconsEnded() override {}
  fleet::BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                              const std::function<bool(const BeaconDevice&)>& accept) override;
  // Only a fleet on one port identifies on its own; each row has its own.
  bool Identify(BeaconLink&) override { return false; }
  void BeaconEnded(std::size_t, const fleet::BeaconOutcome&, const WriteResult&,
                   fleet::BeaconEnd) override {}
  bool StopRequested() override { return stop_; }
  void WaitingFor(std::size_t) override {}
  std::optional<fleet::ConnectAnswer> AskConnect(std::size_t) override { return std::nullopt; }
  std::optional<fleet::OverwriteAnswer> FoundProgrammed(std::size_t, const std::string&,
                                                        const std::string&, bool) override {
    return std::nullopt;
  }
  void NotConnected(std::size_t, WriteFailure) override {}

 private:
  RowShown shown_;
  const std::atomic<bool>& stop_;
};

// How far a write has got, from 0 to 1, by its device's state.
double WriteProgress(const BeaconDevice& device);

}  // namespace larkbeam::ui
