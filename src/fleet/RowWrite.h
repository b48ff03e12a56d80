// One beacon's write as an event's row runs it, in the page and in the Linux
// window alike: the one tick driver (device/TickDriver.h) on the front end's
// clock with its hooks (the row's status shown, its stop, its answer), the
// lasting lines of the write's events kept as the row's warnings, and its end
// in the rows' words (a refusal in one general sentence).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/BeaconLink.h"
#include "device/TickDriver.h"
#include "fleet/FleetRun.h"

namespace larkbeam::fleet {

// An event's front end (the page's, the window's): each row has a port of
// its own and shows its own progress, so nothing is asked and nothing is said
// between the rows' writes.
class RowFrontEnd : public FleetFrontEnd {
 public:
  void BeaconsStarted(const std::vector<std::size_t>&) override {}
  void BeaconsEnded() override {}
  void BeaconEnded(std::size_t, const BeaconOutcome&, const WriteResult&, BeaconEnd) override {}
  void WaitingFor(std::size_t) override {}
  std::optional<ConnectAnswer> AskConnect(std::size_t) override { return std::nullopt; }
  std::optional<OverwriteAnswer> FoundProgrammed(std::size_t, const std::string&,
                                                 const std::string&, bool) override {
    return std::nullopt;
  }
  void NotConnected(std::size_t, WriteFailure) override {}
};

// `hooks.events` is the row's own; the other hooks are the front end's.
BeaconWrite RunRowWrite(BeaconLink& link, const WriteRequest& request, TickClock clock,
                        TickHooks hooks);

}  // namespace larkbeam::fleet
