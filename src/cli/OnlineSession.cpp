// The transfer loop of the online commands.
#include "cli/OnlineSession.h"

#include "cli/Interrupt.h"
#include "record/PrintableText.h"
#include "serial/OpenFailureHint.h"
#include "serial/PortFailureText.h"

namespace larkbeam::cli {
using record::PrintableUtf8;
namespace {

// Ticks whose serial traffic belongs to a write: the one that sends the write
// command, the bursts and the read-back. A signal must not cut their reads,
// writes or pauses short.
bool TickNeedsShield(TransferState state) {
  // Identify-only ticks run unshielded, so a signal there is acted on at the next loop check.
  return state == TransferState::IdentifyThenWrite || state == TransferState::Writing ||
         state == TransferState::Verifying;
}

}  // namespace

// The link is made on the heap and passed by reference to the other constructor, then owned
// through ownLink_, so it lives exactly as long as the session.
OnlineSession::OnlineSession(Console& console, const std::string& portName)
    : OnlineSession(console, *std::make_unique<BeaconLink>(portName).release()) {
  ownLink_.reset(&link_);
}

OnlineSession::OnlineSession(Console& console, BeaconLink& link)
    : console_(console), portName_(link.portName()), link_(link), echo_(console.err) {
  // Without a driver, port_, device_ and timer_ stay unset; Ready() must be true before Transfer
  // or Identify, which dereference them.
  if (!link.HasDriver()) return;
  port_ = &link.port();
  device_ = &link.device();
  timer_ = std::make_unique<TickTimer>(DriverClock(link.driver()));
  InstallInterruptHandlers();
}

OnlineSession::~OnlineSession() { echo_.EndLine(); }

bool OnlineSession::Ready() {
  if (link_.HasDriver()) return true;
  console_.err << "larkbeam: this build has no serial port driver\n";
  return false;
}

bool OnlineSession::Interrupted() const { return InterruptRequested(); }

// A false start() gives NotStarted, a failed open a hint and OpenFailed. Otherwise the loop ticks
// until the device is Idle, checking for an interrupt before and after each wait. ActOnInterrupt
// returns false outside a write, which breaks the loop, so during a write the request is held
// until Idle.
TransferEnd OnlineSession::Transfer(const std::function<bool()>& start) {
  BeaconDevice& device = *device_;
  if (!start()) {
    echo_.Update(device.status());
    return TransferEnd::NotStarted;
  }
  echo_.Update(device.status());
  if (device.outcome() == Outcome::PortOpenFailed) {
    echo_.EndLine();
    ShowOpenHint();
    return TransferEnd::OpenFailed;
  }
  while (device.state() != TransferState::Idle) {
    if (InterruptRequested() && !ActOnInterrupt()) break;
    timer_->WaitForTick();
    if (InterruptRequested() && !ActOnInterrupt()) break;
    // Taken before and after the tick, so a tick that completes or abandons the write still counts
    // as a begun write when the port is lost.
    const bool writeBefore = device.WriteInProgress();
    {
      InterruptShield shield(TickNeedsShield(device.state()));
      device.Tick();
    }
    echo_.Update(device.status());
    // A failed stream becomes a stop request, handled at the next check like a signal.
    if (console_.err.fail() || console_.out.fail()) NoteOutputFailure();
    const bool writeBegun = writeBefore || device.WriteInProgress();
    if (port_->Failed()) return Abandon(TransferEnd::PortLost, writeBegun);
    // A write under way still runs to its read-back; only that tells.
    if (port_->LastDrainCut() && !device.WriteInProgress())
      return Abandon(TransferEnd::LineBusy, writeBegun);
  }
  echo_.EndLine();
  // Not Idle here means the loop broke on an interrupt outside a write.
  if (device.state() == TransferState::Idle) return TransferEnd::Finished;
  if (port_->IsOpen()) port_->Close();
  console_.err << "larkbeam: interrupted\n";
  return TransferEnd::Interrupted;
}

TransferEnd OnlineSession::Abandon(TransferEnd end, bool writeBegun) {
  echo_.EndLine();
  if (port_->IsOpen()) port_->Close();
  // Both endings close the port and explain on stderr; only the partial-write warning depends on
  // writeBegun.
  if (end == TransferEnd::PortLost) {
    console_.err << "larkbeam: the port " << PrintableUtf8(portName_)
                 << " was lost: " << PortFailureText(port_->lastError());
  } else {
    console_.err << "larkbeam: the line on " << PrintableUtf8(portName_)
                 << " does not fall silent: another program or device is talking on it";
  }
  if (writeBegun) console_.err << "; the beacon may hold a partly written configuration";
  console_.err << "\n";
  return end;
}

bool OnlineSession::ActOnInterrupt() {
  if (!device_->WriteInProgress()) return false;
  // The note is shown once per session, however many checks see the request.
  if (!noted_) {
    echo_.Note(
        "larkbeam: interrupt received: the write will finish and be verified first, then "
        "larkbeam stops");
    noted_ = true;
  }
  return true;
}

void OnlineSession::ShowOpenHint() {
  const std::string hint = OpenFailureHint(port_->lastOpenFailure(), portName_);
  // An empty hint means there is nothing to add for that failure.
  if (!hint.empty()) console_.err << "larkbeam: hint: " << PrintableUtf8(hint) << "\n";
}

TransferEnd OnlineSession::Identify(TransferState goal) {
  // This start always succeeds; the loop then carries the identify exchange to Idle.
  return Transfer([&] {
    device_->StartFreshIdentify(goal);
    return true;
  });
}

}  // namespace larkbeam::cli
