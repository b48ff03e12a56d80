// One event row's write (see EventFrontEnd.h).
#include "ui/web/EventFrontEnd.h"

#include <emscripten.h>

#include "device/WriteProgress.h"

namespace larkbeam::web {

namespace {

// The status is Latin-1 (it may carry the beacon's own bytes).
EM_JS(void, RowStatus, (const char* text, int length), {
  let out = "";
  for (let i = 0; i < length; ++i) out += String.fromCharCode(HEAPU8[text + i]);
  Module.eventRow.setStatus(out);
});
EM_JS(void, RowProgress, (double fraction), { Module.eventRow.setProgress(fraction); });

void Show(const BeaconDevice& device) {
  RowStatus(device.status().data(), static_cast<int>(device.status().size()));
  RowProgress(WriteProgress(device));
}

}  // namespace

fleet::BeaconWrite EventFrontEnd::RunWrite(std::size_t, BeaconLink& link,
                                           const WriteRequest& request,
                                           const std::function<bool(const BeaconDevice&)>& accept) {
  TickHooks hooks;
  hooks.shown = Show;
  hooks.acceptBeacon = accept;
  // The page's one thread gets its turn between ticks, late ones too.
  return fleet::RunRowWrite(link, request, DriverClock(link.driver(), 1), std::move(hooks));
}

}  // namespace larkbeam::web
