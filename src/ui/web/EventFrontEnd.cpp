// One event row's write (see EventFrontEnd.h).
#include "ui/web/EventFrontEnd.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/ImageFit.h"
#include "serial/PortFailureText.h"
#include "serial/ProtocolConstants.h"

namespace larkbeam::web {

namespace {

// The status is Latin-1 (it may carry the beacon's own bytes).
EM_JS(void, RowStatus, (const char* text, int length), {
  let out = "";
  for (let i = 0; i < length; ++i) out += String.fromCharCode(HEAPU8[text + i]);
  Module.eventRow.setStatus(out);
});
EM_JS(void, RowProgress, (double fraction), { Module.eventRow.setProgress(fraction); });

// "a generation 2 beacon"
std::string BeaconOf(DeviceGeneration generation) {
  return "a generation " + std::to_string(static_cast<int>(generation)) + " beacon";
}

// The fit's findings as the fleet's report lists them (`larkbeam fleet`'s
// words): a value the beacon will hold otherwise, a setting it lacks, and
// with `truncate` a cut. A cut refused ends the write with its own text.
void AddFitWarnings(const ImageFit& fit, bool truncate, std::vector<std::string>& warnings) {
  if (fit.HasCuts() && !truncate) return;
  for (const FitFinding& finding : fit.findings) {
    const std::string given = finding.field + ": " + finding.given;
    switch (finding.kind) {
      case FitFinding::Kind::Cut: {
        const bool text = finding.field == "morseText";
        warnings.push_back("warning: " + given + (text ? " characters" : " tones") + ", but " +
                           BeaconOf(fit.generation) + " holds at most " + finding.held +
                           (finding.heldWithText ? " with this Morse text" : "") + ", cut");
        break;
      }
      case FitFinding::Kind::Changed:
        warnings.push_back("warning: " + given + " given; the beacon will hold " + finding.held);
        break;
      case FitFinding::Kind::NoSuchSetting:
        warnings.push_back("warning: " + given + " given; " + BeaconOf(fit.generation) +
                           " has no such setting");
        break;
    }
  }
}

void Show(const BeaconDevice& device) {
  RowStatus(device.status().data(), static_cast<int>(device.status().size()));
  RowProgress(WriteProgress(device));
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

std::string WriteEndText(const WriteResult& result, const WriteRequest& request) {
  std::string text;
  switch (result.refusal) {
    case Refusal::None:
      break;
    case Refusal::BackupNotKept:
      return "cannot keep a backup: " + result.detail + "; nothing was written";
    case Refusal::NotBuilt:
      return result.detail + "; nothing was written";
    case Refusal::MadeForOtherGeneration:
    case Refusal::DoesNotFit:
      return "the configuration does not fit this beacon; nothing was written";
  }
  switch (result.failure) {
    case WriteFailure::NotRead:
      return "the beacon's configuration could not be read, so no backup could be kept; "
             "nothing was written";
    case WriteFailure::PortLost:
      text = PortLostText(request.portName, result.detail);
      break;
    case WriteFailure::LineBusy:
      text = LineBusyText(request.portName);
      break;
    default:
      break;
  }
  if (MayHoldPartOfWrite(result)) {
    if (!text.empty()) text += "; ";
    text += kPartlyWrittenText;
  }
  if (result.end == WriteEnd::Failed && result.backupPath) {
    if (!text.empty()) text += "; ";
    text += "its previous configuration is " + *result.backupPath;
  }
  return text;
}

fleet::BeaconWrite EventFrontEnd::RunWrite(std::size_t, BeaconLink& link,
                                           const WriteRequest& request,
                                           const std::function<bool(const BeaconDevice&)>& accept) {
  WritePlan plan(link.device(), request);
  fleet::BeaconWrite write;
  const auto takeEvents = [&] {
    for (const WriteEvent& event : plan.TakeEvents()) {
      if (event.kind == WriteEvent::Kind::AutoStartSet)
        write.warnings.push_back("note: autoStart set, as disableRx requires it");
      if (event.kind == WriteEvent::Kind::Fit)
        AddFitWarnings(event.fit, request.truncate, write.warnings);
    }
  };
  plan.Start();
  Show(plan.device());
  // The tick grid, as the page's own timer keeps it: a tick that ran long is
  // followed by the next at once.
  double due = emscripten_get_now() + protocol::kTickMs;
  while (!plan.Done()) {
    if (plan.Pending() != WritePlan::Question::None) {
      if (plan.Pending() == WritePlan::Question::AcceptBeacon && accept && !accept(plan.device())) {
        plan.Decline();
      } else {
        plan.Accept();
      }
      takeEvents();
      Show(plan.device());
      continue;
    }
    const double wait = due - emscripten_get_now();
    // At least a moment, so the page gets its turn between ticks.
    emscripten_sleep(wait > 1 ? static_cast<unsigned>(wait) : 1);
    plan.Tick();
    due += protocol::kTickMs;
    if (const double now = emscripten_get_now(); due < now) due = now;
    takeEvents();
    Show(plan.device());
  }
  takeEvents();
  write.result = plan.Result();
  write.endText = WriteEndText(write.result, request);
  return write;
}

}  // namespace larkbeam::web
