// One event row's side of a fleet run, in the row's own module: the write
// run by the one tick driver (device/TickDriver.h) on the row's clock, the
// page kept responsive between ticks (emscripten_sleep), and the row's status
// and progress handed to the page as they change (Module.eventRow).
#pragma once

#include "fleet/RowWrite.h"

namespace larkbeam::web {

class EventFrontEnd final : public fleet::RowFrontEnd {
 public:
  fleet::BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                              const std::function<bool(const BeaconDevice&)>& accept) override;
  bool StopRequested() override { return false; }
};

}  // namespace larkbeam::web
