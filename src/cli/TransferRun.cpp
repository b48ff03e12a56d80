// Identifications and reads on the console (see TransferRun.h).
#include "cli/TransferRun.h"

#include "cli/ConsoleSentences.h"
#include "cli/Interrupt.h"
#include "cli/StatusEcho.h"
#include "cli/TickPacer.h"
#include "record/PrintableText.h"
#include "serial/OpenFailureHint.h"
#include "serial/PortFailureText.h"

namespace larkbeam::cli {
using record::PrintableUtf8;

bool LinkReady(BeaconLink& link, Console& console) {
  if (link.HasDriver()) return true;
  console.err << "larkbeam: this build has no serial port driver\n";
  return false;
}

TransferEnd RunIdentify(BeaconLink& link, Console& console, TransferState goal) {
  InstallInterruptHandlers();
  TickPacer pacer(DriverClock(link.driver()));
  StatusEcho echo(console.err);
  BeaconDevice& device = link.device();
  SerialPort& port = link.port();
  const std::string portName = PrintableUtf8(link.portName());

  device.StartFreshIdentify(goal);
  echo.Update(device.status());
  if (device.outcome() == Outcome::PortOpenFailed) {
    echo.EndLine();
    const std::string hint = OpenFailureHint(port.lastOpenFailure(), link.portName());
    if (!hint.empty()) console.err << "larkbeam: hint: " << PrintableUtf8(hint) << "\n";
    return TransferEnd::OpenFailed;
  }
  // Ends a transfer that cannot go on: closes the port and says why.
  const auto abandon = [&](TransferEnd end, const std::string& why) {
    echo.EndLine();
    if (port.IsOpen()) port.Close();
    console.err << "larkbeam: " << why << "\n";
    return end;
  };
  while (device.state() != TransferState::Idle) {
    if (InterruptRequested()) break;
    pacer.WaitForTick();
    if (InterruptRequested()) break;
    device.Tick();
    echo.Update(device.status());
    if (console.err.fail() || console.out.fail()) NoteOutputFailure();
    if (port.Failed())
      return abandon(TransferEnd::PortLost, PortLostText(portName, port.lastError()));
    if (port.LastDrainCut()) return abandon(TransferEnd::LineBusy, LineBusyText(portName));
  }
  echo.EndLine();
  if (device.state() == TransferState::Idle) return TransferEnd::Finished;
  return abandon(TransferEnd::Interrupted, "interrupted");
}

}  // namespace larkbeam::cli
