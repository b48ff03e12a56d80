// The device's transfers on the console (see ConsoleRun.h).
#include "cli/ConsoleRun.h"

#include "cli/ConsoleVoice.h"
#include "cli/Exit.h"
#include "cli/Interrupt.h"
#include "cli/StatusEcho.h"
#include "record/PrintableText.h"
#include "words/PortWords.h"

namespace larkbeam::cli {
using record::PrintableUtf8;
namespace {

// The console's part of the driver: a stop request stops, each step's status
// is echoed, and output that cannot be written is a stop request too.
TickHooks ConsoleHooks(Console& console, StatusEcho& echo) {
  TickHooks hooks;
  hooks.stopRequested = InterruptRequested;
  hooks.shown = [&console, &echo](const BeaconDevice& device) {
    echo.Update(device.status());
    // Checked after every echo, so that output which cannot be written stops the transfer at its
    // next step.
    if (console.err.fail() || console.out.fail()) NoteOutputFailure();
  };
  return hooks;
}

void SayOpenFailure(Console& console, const SerialPort& port, const std::string& portName) {
  const std::string hint =
      words::OpenFailureHint(port.lastOpenFailure(), portName, kConsoleOpenHints);
  // An empty hint means there is nothing to add for this kind of failure, and no line is printed.
  if (!hint.empty()) console.err << "larkbeam: hint: " << PrintableUtf8(hint) << "\n";
}

}  // namespace

bool LinkReady(BeaconLink& link, Console& console) {
  if (link.HasDriver()) return true;
  console.err << "larkbeam: " << words::kNoDriverText << "\n";
  return false;
}

int RunIdentify(BeaconLink& link, Console& console, TransferState goal) {
  if (!LinkReady(link, console)) return kExitFailed;
  // The handlers go in before the driver runs, so a Ctrl-C during the transfer sets the flag that
  // stopRequested polls.
  InstallInterruptHandlers();
  StatusEcho echo(console.err);
  TickDriver driver(DriverClock(link.driver()), ConsoleHooks(console, echo));
  SerialPort& port = link.port();
  // Escaped once here for the stop text; SayOpenFailure takes the raw name and escapes the whole
  // hint itself.
  const std::string portName = PrintableUtf8(link.portName());
  const TransferStop stop = driver.RunIdentify(link.device(), goal);
  // Ends the echoed status line so that the messages below start on a line of their own.
  echo.EndLine();
  if (stop == TransferStop::Idle) return kExitOk;
  if (stop == TransferStop::OpenFailed) {
    SayOpenFailure(console, port, link.portName());
    return kExitFailed;
  }
  // A transfer that cannot go on: the port is closed, and why is said.
  if (port.IsOpen()) port.Close();
  console.err << "larkbeam: " << words::TransferStopText(stop, portName, port.lastError()) << "\n";
  // A stop request gives the interrupt status; any other stop (a lost port, a line that never goes
  // silent) gives kExitFailed.
  return stop == TransferStop::Stopped ? InterruptExitStatus() : kExitFailed;
}

WriteResult RunWritePlan(BeaconLink& link, Console& console, WriteRequest request,
                         const WriteWording& wording,
                         const std::function<bool(const BeaconDevice&)>& accept) {
  WritePlan plan(link.device(), request);
  StatusEcho echo(console.err);
  TickHooks hooks = ConsoleHooks(console, echo);
  hooks.runTick = [](bool writes, const std::function<void()>& tick) {
    // The shield is told whether this tick writes to the beacon, so that an interrupt does not cut
    // a write off part way; the stop is taken between ticks.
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
    // With no accept function, every beacon found is accepted without a question.
    return !accept || accept(device);
  };
  TickDriver driver(DriverClock(link.driver()), std::move(hooks));
  const WriteResult& result = driver.RunWrite(plan);
  echo.EndLine();

  // On a port where beacons come and go, losing the port before any write began is returned
  // without a word, since the caller words it.
  if (wording.beaconMayGo && result.failure == WriteFailure::PortLost && !result.writeBegun)
    return result;
  if (result.failure == WriteFailure::NoBeacon && result.outcome == Outcome::PortOpenFailed)
    SayOpenFailure(console, link.port(), request.portName);
  // A record that does not fit gets this fixed sentence instead of the wording of WriteEndText.
  if (result.refusal == Refusal::DoesNotFit) {
    console.err << "larkbeam: nothing was written\n";
  } else if (const std::string text = words::WriteEndText(result, request, wording.voice);
             !text.empty()) {
    console.err << "larkbeam: " << PrintableUtf8(text) << "\n";
  }
  return result;
}

}  // namespace larkbeam::cli
