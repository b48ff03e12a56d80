// Identifications and reads on the console (see TransferRun.h).
#include "cli/TransferRun.h"

#include "cli/ConsoleVoice.h"
#include "cli/Interrupt.h"
#include "cli/StatusEcho.h"
#include "device/TickDriver.h"
#include "record/PrintableText.h"
#include "words/PortWords.h"

namespace larkbeam::cli {
using record::PrintableUtf8;

// Checked before anything opens the port, so a build without a driver fails with this one message.
bool LinkReady(BeaconLink& link, Console& console) {
  if (link.HasDriver()) return true;
  console.err << "larkbeam: " << words::kNoDriverText << "\n";
  return false;
}

TickHooks ConsoleHooks(Console& console, StatusEcho& echo) {
  TickHooks hooks;
  // The stop test is the interrupt check itself, so a stop signal reaches the driver through it.
  hooks.stopRequested = InterruptRequested;
  hooks.shown = [&console, &echo](const BeaconDevice& device) {
    echo.Update(device.status());
    // A stream that failed to take output becomes a stop request, so a closed pipe ends the
    // transfer instead of letting it run on unseen.
    if (console.err.fail() || console.out.fail()) NoteOutputFailure();
  };
  return hooks;
}

void SayOpenFailure(Console& console, const SerialPort& port, const std::string& portName) {
  const std::string hint =
      words::OpenFailureHint(port.lastOpenFailure(), portName, kConsoleOpenHints);
  // Printed only when the hint adds something, escaped since it may carry the port name as given.
  if (!hint.empty()) console.err << "larkbeam: hint: " << PrintableUtf8(hint) << "\n";
}

TransferEnd RunIdentify(BeaconLink& link, Console& console, TransferState goal) {
  // Installed before the first tick, so a stop request at any point of the transfer is caught.
  InstallInterruptHandlers();
  StatusEcho echo(console.err);
  TickDriver driver(DriverClock(link.driver()), ConsoleHooks(console, echo));
  BeaconDevice& device = link.device();
  SerialPort& port = link.port();
  // The escaped name goes into the messages below; SayOpenFailure gets the raw name.
  const std::string portName = PrintableUtf8(link.portName());

  device.StartFreshIdentify(goal);
  echo.Update(device.status());
  // StartFreshIdentify opens the port; a failed open ends here with no tick, after its status has
  // been echoed.
  if (device.outcome() == Outcome::PortOpenFailed) {
    echo.EndLine();
    SayOpenFailure(console, port, link.portName());
    return TransferEnd::OpenFailed;
  }
  // Ends a transfer that cannot go on: closes the port and says why.
  const auto abandon = [&](TransferEnd end, const std::string& why) {
    echo.EndLine();
    // Closing only a port that is still open lets one path serve a port that has already failed.
    if (port.IsOpen()) port.Close();
    console.err << "larkbeam: " << why << "\n";
    return end;
  };
  switch (driver.RunTransfer(device)) {
    case TransferStop::Idle:
      break;
    case TransferStop::Stopped:
      return abandon(TransferEnd::Interrupted, "interrupted");
    case TransferStop::PortLost:
      return abandon(TransferEnd::PortLost, words::PortLostText(portName, port.lastError()));
    case TransferStop::LineBusy:
      return abandon(TransferEnd::LineBusy, words::LineBusyText(portName));
  }
  // Finished means only that the device went idle; callers look at device.outcome() to learn
  // whether it succeeded.
  echo.EndLine();
  return TransferEnd::Finished;
}

}  // namespace larkbeam::cli
