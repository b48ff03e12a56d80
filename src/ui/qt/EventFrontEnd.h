// The window's side of an event's fleet run: each beacon's write plan run by
// the one tick driver (device/TickDriver.h) on that beacon's own thread (the
// fleet run gives each one), its status and progress handed on as they
// change, and the window's close turned into a stop that lets writes under
// way finish.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "fleet/RowWrite.h"

namespace larkbeam::ui {

class WindowEventFrontEnd final : public fleet::RowFrontEnd {
 public:
  // Called from each beacon's thread with its plan index, its status (the
  // beacon's bytes, Latin-1) and how far its write has got (0 to 1).
  using RowShown = std::function<void(std::size_t beacon, const std::string& status, double)>;

  WindowEventFrontEnd(RowShown shown, const std::atomic<bool>& stop)
      : shown_(std::move(shown)), stop_(stop) {}

  fleet::BeaconWrite RunWrite(std::size_t beacon, BeaconLink& link, const WriteRequest& request,
                              const std::function<bool(const BeaconDevice&)>& accept) override;
  bool StopRequested() override { return stop_; }

 private:
  RowShown shown_;
  const std::atomic<bool>& stop_;
};

}  // namespace larkbeam::ui
