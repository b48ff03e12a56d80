// The write plan on the console (see WriteRun.h).
#include "cli/WriteRun.h"

#include "cli/Interrupt.h"
#include "cli/StatusEcho.h"
#include "cli/TransferRun.h"
#include "device/TickDriver.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
using record::PrintableUtf8;

// The plan, the echo and the driver live only for this call, and every hook captures them by
// reference, so none of them may be kept or called once the function returns.
WriteResult RunWritePlan(BeaconLink& link, Console& console, WriteRequest request,
                         const WriteWording& wording,
                         const std::function<bool(const BeaconDevice&)>& accept) {
  const std::string portName = request.portName;
  WritePlan plan(link.device(), request);
  StatusEcho echo(console.err);
  TickHooks hooks = ConsoleHooks(console, echo);
  // Each tick runs inside an InterruptShield built from that tick's writes flag, and the shield
  // lasts for exactly that one tick.
  hooks.runTick = [](bool writes, const std::function<void()>& tick) {
    InterruptShield shield(writes);
    tick();
  };
  hooks.events = [&](const std::vector<WriteEvent>& events) {
    for (const WriteEvent& event : events) {
      // A backup's path comes from the environment: shown escaped.
      const bool path = event.kind == WriteEvent::Kind::BackupKept;
      for (const words::WriteLine& line : words::WriteEventLines(event, request, wording.voice))
        echo.Note("larkbeam: " + (path ? PrintableUtf8(line.text) : line.text));
    }
  };
  hooks.acceptBeacon = [&](const BeaconDevice& device) {
    echo.EndLine();  // the question may be a prompt
    // An empty accept function lets every beacon through.
    return !accept || accept(device);
  };
  TickDriver driver(DriverClock(link.driver()), std::move(hooks));
  const WriteResult& result = driver.RunWrite(plan);
  // Closes any status line still open before the end is worded below.
  echo.EndLine();

  // When beacons come and go, a port lost before anything was written returns with nothing said,
  // and the caller words it.
  if (wording.beaconMayGo && result.failure == WriteFailure::PortLost && !result.writeBegun)
    return result;
  if (result.failure == WriteFailure::NoBeacon && result.outcome == Outcome::PortOpenFailed)
    SayOpenFailure(console, link.port(), portName);
  // A record that does not fit gets this fixed sentence. Any other end gets its worded text,
  // escaped, and nothing at all when that text is empty.
  if (result.refusal == Refusal::DoesNotFit) {
    console.err << "larkbeam: nothing was written\n";
  } else if (const std::string text = words::WriteEndText(result, request, wording.voice);
             !text.empty()) {
    console.err << "larkbeam: " << PrintableUtf8(text) << "\n";
  }
  return result;
}

}  // namespace larkbeam::cli
