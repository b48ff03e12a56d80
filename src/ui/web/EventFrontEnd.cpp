// One event row's write (see EventFrontEnd.h).
#include "ui/web/EventFrontEnd.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/TickDriver.h"
#include "serial/ProtocolConstants.h"
#include "words/WriteWords.h"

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

// The words of a row's write: a refusal in one general sentence (its cuts
// need no lines of their own), a backup named by where the page keeps it.
words::WriteVoice RowVoice() {
  words::WriteVoice voice;
  voice.refusalsInGeneral = true;
  return voice;
}

}  // namespace

double WriteProgress(const BeaconDevice& device) {
  const double read = std::min(device.rxLength(), 256) / 256.0;
  switch (device.state()) {
    case TransferState::Idle:
      return 0;
    case TransferState::IdentifyOnly:
    case TransferState::IdentifyThenRead:
    case TransferState::IdentifyThenWrite:
      return 0.05;
    case TransferState::Reading:
      return 0.1 + 0.2 * read;
    case TransferState::Writing: {
      // One '*' in the status per burst sent.
      const auto bursts = std::count(device.status().begin(), device.status().end(), '*');
      return 0.35 + 0.45 * static_cast<double>(bursts) / (256.0 / protocol::kBurstSize);
    }
    case TransferState::Verifying:
      return 0.8 + 0.2 * read;
  }
  return 0;
}

fleet::BeaconWrite EventFrontEnd::RunWrite(std::size_t, BeaconLink& link,
                                           const WriteRequest& request,
                                           const std::function<bool(const BeaconDevice&)>& accept) {
  const words::WriteVoice voice = RowVoice();
  WritePlan plan(link.device(), request);
  fleet::BeaconWrite write;
  TickHooks hooks;
  hooks.events = [&](const std::vector<WriteEvent>& events) {
    // What outlasts the status goes to the row and its report.
    for (const WriteEvent& event : events)
      for (const words::WriteLine& line : words::WriteEventLines(event, request, voice))
        if (line.lasting) write.warnings.push_back(line.text);
  };
  hooks.shown = Show;
  hooks.acceptBeacon = accept;
  // The page's one thread gets its turn between ticks, late ones too.
  TickDriver driver(DriverClock(link.driver(), 1), std::move(hooks));
  write.result = driver.RunWrite(plan);
  write.endText = words::WriteEndText(write.result, request, voice);
  return write;
}

}  // namespace larkbeam::web
