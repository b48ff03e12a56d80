// The window's side of an event's fleet run (see EventFrontEnd.h). Its rows
// write and word as the page's (fleet/RowWrite.h), so a report reads the
// same from either.
#include "ui/qt/EventFrontEnd.h"

#include "device/WriteProgress.h"

namespace larkbeam::ui {

fleet::BeaconWrite WindowEventFrontEnd::RunWrite(
    std::size_t beacon, BeaconLink& link, const WriteRequest& request,
    const std::function<bool(const BeaconDevice&)>& accept) {
  TickHooks hooks;
  // The window is closing: a write under way finishes and is verified.
  hooks.stopRequested = [this] { return stop_.load(); };
  hooks.shown = [&](const BeaconDevice& device) {
    shown_(beacon, device.status(), WriteProgress(device));
  };
  hooks.acceptBeacon = accept;
  return fleet::RunRowWrite(link, request, DriverClock(link.driver()), std::move(hooks));
}

}  // namespace larkbeam::ui
