// The write plan on the console (see WriteRun.h).
#include "cli/WriteRun.h"

#include "cli/CommandSupport.h"
#include "cli/ConsoleSentences.h"
#include "cli/Interrupt.h"
#include "cli/StatusEcho.h"
#include "cli/TickPacer.h"
#include "record/PrintableText.h"
#include "serial/OpenFailureHint.h"
#include "serial/PortFailureText.h"

namespace larkbeam::cli {
using record::PrintableUtf8;
namespace {

void Word(Console& console, StatusEcho& echo, const WriteEvent& event, const WriteRequest& request,
          const WriteWording& wording) {
  switch (event.kind) {
    case WriteEvent::Kind::BackupKept:
      echo.Note("larkbeam: backup of the beacon's configuration: " + PrintableUtf8(event.path));
      break;
    case WriteEvent::Kind::AutoStartSet:
      echo.EndLine();
      console.err << kAutoStartNote;
      break;
    case WriteEvent::Kind::Fit:
      echo.EndLine();
      WordFit(console, event.fit, request.truncate, wording.truncateOption);
      break;
    case WriteEvent::Kind::ReadingBackAgain:
      echo.Note("larkbeam: the read-back did not match; reading the image back once more");
      break;
    case WriteEvent::Kind::StopDeferred:
      echo.Note(
          "larkbeam: interrupt received: the write will finish and be verified first, then "
          "larkbeam stops");
      break;
  }
}

}  // namespace

std::string WriteEndText(const WriteResult& result, const WriteRequest& request,
                         const WriteWording& wording) {
  const std::string& portName = request.portName;
  const std::string keep = " (--no-backup writes without one)";
  std::string text;
  switch (result.refusal) {
    case Refusal::None:
      break;
    case Refusal::BackupNotKept:
      return "cannot keep a backup: " + result.detail + "; nothing was written" + keep;
    case Refusal::NotBuilt:
      return result.detail + "; nothing was written";
    case Refusal::MadeForOtherGeneration:
      return wording.sourceName + " was made for a " +
             LayoutName(result.madeFor.value_or(DeviceGeneration::Gen1)) +
             " beacon, and this beacon's layout is another; --force writes its bytes anyway; "
             "nothing was written";
    case Refusal::DoesNotFit:
      for (const FitFinding& finding : result.fit.findings)
        if (finding.kind == FitFinding::Kind::Cut)
          text += CutText(finding, result.fit.generation) + "; ";
      return text + "nothing was written";
  }
  switch (result.failure) {
    case WriteFailure::NotRead:
      return request.backup ? "the beacon's configuration could not be read, so no backup "
                              "could be kept; nothing was written" +
                                  keep
                            : "the beacon's configuration could not be read; nothing was "
                              "written";
    case WriteFailure::PortLost:
      text = PortLostText(portName, result.detail);
      break;
    case WriteFailure::LineBusy:
      text = LineBusyText(portName);
      break;
    default:
      break;
  }
  if (result.stop == StopReason::Interrupted) text = "interrupted";
  if (MayHoldPartOfWrite(result)) {
    if (!text.empty()) text += "; ";
    text += kPartlyWrittenText;
  }
  if (result.end == WriteEnd::Failed && result.backupPath) {
    if (!text.empty()) text += "; ";
    text += "its previous configuration is kept in " + *result.backupPath +
            " (to restore it: larkbeam write --port " + portName + " --from " + *result.backupPath +
            ")";
  }
  return text;
}

WriteResult RunWritePlan(BeaconLink& link, Console& console, WriteRequest request,
                         const WriteWording& wording,
                         const std::function<bool(const BeaconDevice&)>& accept) {
  const std::string portName = request.portName;
  WritePlan plan(link.device(), request);
  StatusEcho echo(console.err);
  TickPacer pacer(DriverClock(link.driver()));
  const auto wordEvents = [&] {
    for (const WriteEvent& event : plan.TakeEvents()) Word(console, echo, event, request, wording);
  };
  plan.Start();
  echo.Update(plan.device().status());
  while (!plan.Done()) {
    if (plan.Pending() != WritePlan::Question::None) {
      echo.EndLine();
      if (plan.Pending() == WritePlan::Question::AcceptBeacon && accept && !accept(plan.device())) {
        plan.Decline();
      } else {
        plan.Accept();
      }
      wordEvents();
      echo.Update(plan.device().status());
      continue;
    }
    if (InterruptRequested()) plan.RequestStop();
    pacer.WaitForTick();
    if (InterruptRequested()) plan.RequestStop();
    {
      InterruptShield shield(plan.NextTickWrites());
      plan.Tick();
    }
    // Events first: what a tick did before its transfer's status changed.
    wordEvents();
    echo.Update(plan.device().status());
    if (console.err.fail() || console.out.fail()) NoteOutputFailure();
  }
  wordEvents();
  echo.EndLine();

  const WriteResult& result = plan.Result();
  if (wording.beaconMayGo && result.failure == WriteFailure::PortLost && !result.writeBegun)
    return result;
  if (result.failure == WriteFailure::NoBeacon && result.outcome == Outcome::PortOpenFailed) {
    const std::string hint = OpenFailureHint(link.port().lastOpenFailure(), portName);
    if (!hint.empty()) console.err << "larkbeam: hint: " << PrintableUtf8(hint) << "\n";
  }
  if (result.refusal == Refusal::DoesNotFit) {
    console.err << "larkbeam: nothing was written\n";
  } else if (const std::string text = WriteEndText(result, request, wording); !text.empty()) {
    console.err << "larkbeam: " << PrintableUtf8(text) << "\n";
  }
  return result;
}

}  // namespace larkbeam::cli
