// The write plan's steps, one tick at a time.
#include "device/WritePlan.h"

#include <chrono>
#include <utility>

#include "config/ImageCodec.h"
#include "device/ConfigFileOnDevice.h"
#include "device/FileLayout.h"
#include "device/IntentCheck.h"
#include "device/WriteBuild.h"
#include "files/BackupStore.h"
#include "serial/ProtocolConstants.h"

namespace larkbeam {
namespace {

// A beacon answers a read command within about 1.1 s, or 1.4 s with a pause
// inside its reply; a second read-back sent before the first reply is over
// would collect the rest of that reply too.
constexpr std::uint32_t kReplySettleMs = 2000;
// With 100 ms ticks this is 20 ticks.
constexpr std::int32_t kSettleTicks = kReplySettleMs / protocol::kTickMs;

// The ends of a write transfer in its read-back: nothing came back (in a
// write, ConfigNotRead comes from nowhere else), too little or too much, or
// something else.
bool VerificationFailed(Outcome outcome) {
  // A failed read-back, whether too short, too long or absent.
  return outcome == Outcome::VerifyFailed || outcome == Outcome::VerifyFailedSize ||
         outcome == Outcome::ConfigNotRead;
}

// The outcomes that mean no usable beacon answered.
bool IdentificationFailed(Outcome outcome) {
  return outcome == Outcome::PortOpenFailed || outcome == Outcome::NotFound ||
         outcome == Outcome::Incompatible;
}

}  // namespace

WritePlan::WritePlan(BeaconDevice& device, WriteRequest request)
    : device_(device), request_(std::move(request)) {
  // The limit is handed to the device at once, before any transfer starts.
  device_.SetNoLimit(request_.noLimit);
}

bool WritePlan::Start() {
  // The beacon's record is read only when a backup or the accept question needs it; otherwise
  // identifying is enough.
  const bool read = request_.backup || request_.askAccept;
  phase_ = Phase::Identifying;
  if (!device_.StartFreshIdentify(read ? TransferState::IdentifyThenRead
                                       : TransferState::IdentifyOnly)) {
    // An identification that cannot start ends the plan at once, so Done already holds.
    result_.failure = WriteFailure::NoBeacon;
    Finish(WriteEnd::Failed);
    return false;
  }
  return true;
}

void WritePlan::RequestStop() { stopRequested_ = true; }

// Asking and Done do nothing here: an answer moves an Asking plan on. Identified builds and writes
// on the tick after identification.
void WritePlan::Tick() {
  switch (phase_) {
    case Phase::Identifying:
    case Phase::Writing:
    case Phase::ReadingBack:
      TransferTick();
      break;
    case Phase::Identified:
      KeepBackupAndWrite();
      break;
    case Phase::Settling:
      // The first settle tick announces the second read-back. Ticks 1 to 19 only count, and the
      // 20th starts it, about 2 s after the failed read-back.
      if (settleTicks_ == 0) Emit({WriteEvent::Kind::ReadingBackAgain, {}, {}});
      if (++settleTicks_ < kSettleTicks) break;
      phase_ = Phase::ReadingBack;
      if (!device_.StartReadBack()) {
        result_.failure = WriteFailure::Outcome;
        Finish(WriteEnd::Failed);
      }
      break;
    default:
      break;
  }
}

void WritePlan::TransferTick() {
  // Before a write begins, a stop abandons the transfer. Once a write is under way, the stop is
  // announced once and the ticks go on.
  if (stopRequested_) {
    if (!WriteUnderWay()) {
      device_.Abandon();
      result_.stop = StopReason::Interrupted;
      Finish(WriteEnd::Stopped);
      return;
    }
    if (!stopNoted_) {
      stopNoted_ = true;
      Emit({WriteEvent::Kind::StopDeferred, {}, {}});
    }
  }
  device_.Tick();
  // writeBegun latches: once set it stays true for the rest of the plan.
  if (device_.WriteInProgress()) result_.writeBegun = true;
  SerialPort& port = device_.port();
  // A failed port ends the plan at once, keeping its last error as the detail.
  if (port.Failed()) {
    result_.detail = port.lastError();
    device_.Abandon();
    result_.failure = WriteFailure::PortLost;
    Finish(WriteEnd::Failed);
    return;
  }
  // A write that began runs to its read-back, and a cut read-back is read
  // once more: only that tells whether the beacon holds the image.
  if (port.LastDrainCut() && !device_.WriteInProgress() && !result_.writeBegun) {
    device_.Abandon();
    result_.failure = WriteFailure::LineBusy;
    Finish(WriteEnd::Failed);
    return;
  }
  // Nothing follows until the device is idle; the phase then decides whether identification or the
  // write has just ended.
  if (device_.state() != TransferState::Idle) return;
  if (phase_ == Phase::Identifying) {
    AfterIdentify();
  } else {
    AfterWrite();
  }
}

void WritePlan::AfterIdentify() {
  const bool read = request_.backup || request_.askAccept;
  // A read must end in ReadOk and an identification alone in VersionRead. Open, not-found and
  // incompatible outcomes count as no beacon; any other ends as NotRead.
  if (device_.outcome() != (read ? Outcome::ReadOk : Outcome::VersionRead)) {
    result_.failure =
        IdentificationFailed(device_.outcome()) ? WriteFailure::NoBeacon : WriteFailure::NotRead;
    Finish(WriteEnd::Failed);
    return;
  }
  if (request_.askAccept) {
    phase_ = Phase::Asking;
    question_ = Question::AcceptBeacon;
    return;
  }
  // The next tick goes on, so that a front end shows how the read ended
  // before what follows.
  phase_ = Phase::Identified;
}

void WritePlan::Accept() {
  // The question is cleared before it is acted on, so a second Accept finds none and does nothing.
  const Question question = std::exchange(question_, Question::None);
  if (question == Question::AcceptBeacon) {
    KeepBackupAndWrite();
  } else if (question == Question::ConfirmFindings) {
    StartWrite();
  }
}

void WritePlan::Decline() {
  // With no question pending, Decline changes nothing.
  if (std::exchange(question_, Question::None) == Question::None) return;
  result_.stop = StopReason::Declined;
  Finish(WriteEnd::Stopped);
}

void WritePlan::KeepBackupAndWrite() {
  // A stop that came while the question waited ends the plan here, before anything is built.
  if (stopRequested_) {
    result_.stop = StopReason::Interrupted;
    Finish(WriteEnd::Stopped);
    return;
  }
  // Taken before Build, whose SetConfig replaces the device's record.
  heldText_ = device_.config().morseText;  // names the backup; the build replaces the record
  bool askFirst = false;
  if (!Build(askFirst)) return;
  if (askFirst) {
    phase_ = Phase::Asking;
    question_ = Question::ConfirmFindings;
    return;
  }
  StartWrite();
}

// Kept only once the write goes ahead: a refused or declined write leaves no
// backup behind.
bool WritePlan::KeepBackup() {
  if (!request_.backup) return true;
  std::string error;
  std::optional<std::string> path;
  const FileOrigin origin = ReceivedOrigin(device_);
  // A keepBackup hook replaces the default store. Otherwise an empty folder leaves no path, and
  // BackupFolder's error becomes the detail.
  if (request_.keepBackup) {
    path = request_.keepBackup(device_.rxImage(), origin, heldText_, error);
  } else {
    const std::string folder =
        request_.backupFolder.empty() ? BackupFolder(error) : request_.backupFolder;
    if (!folder.empty()) {
      // The time is floored to whole seconds.
      const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      path =
          SaveBackup(folder, device_.rxImage(), now, request_.portName, origin, heldText_, error);
    }
  }
  // A backup that cannot be kept refuses the write before any byte is sent.
  if (!path) {
    result_.refusal = Refusal::BackupNotKept;
    result_.detail = error;
    Finish(WriteEnd::Refused);
    return false;
  }
  result_.backupPath = path;
  Emit({WriteEvent::Kind::BackupKept, *path, {}});
  return true;
}

bool WritePlan::Build(bool& askFirst) {
  WriteBuild built =
      BuildWrite(request_.source, device_.generation(), request_.noLimit, request_.truncate);
  // These events go out even when the build is then refused, so a front end can show why.
  if (built.autoStartSet) Emit({WriteEvent::Kind::AutoStartSet, {}, {}});
  result_.fit = built.fit;
  if (!built.fit.findings.empty()) Emit({WriteEvent::Kind::Fit, {}, built.fit});
  if (built.refusal != WriteBuild::Refusal::None) {
    switch (built.refusal) {
      case WriteBuild::Refusal::NotBuilt:
        result_.refusal = Refusal::NotBuilt;
        break;
      case WriteBuild::Refusal::MadeForOtherGeneration:
        result_.refusal = Refusal::MadeForOtherGeneration;
        break;
      // Only DoesNotFit is left at this point.
      default:
        result_.refusal = Refusal::DoesNotFit;
        break;
    }
    result_.detail = built.detail;
    result_.madeFor = built.madeFor;
    Finish(WriteEnd::Refused);
    return false;
  }
  outgoing_ = built.outgoing;
  // The device takes the asked record before the write starts.
  device_.SetConfig(built.asked);
  result_.asked = built.asked;
  intentFit_ = std::move(built.intentFit);
  // Only the findings of changes over a base can raise the question.
  askFirst = request_.confirmFindings && !built.fit.findings.empty();
  return true;
}

void WritePlan::StartWrite() {
  if (stopRequested_) {
    result_.stop = StopReason::Interrupted;
    Finish(WriteEnd::Stopped);
    return;
  }
  // The backup is kept only after any confirmation and just before the write.
  if (!KeepBackup()) return;
  phase_ = Phase::Writing;
  if (!device_.StartWriteImage(outgoing_)) {
    result_.failure = WriteFailure::NoBeacon;
    Finish(WriteEnd::Failed);
  }
}

void WritePlan::AfterWrite() {
  const Outcome outcome = device_.outcome();
  if (outcome == Outcome::WrittenOk) {
    // The bytes match what was sent; whether they are what was asked is
    // decided on what the beacon holds, in its own layout.
    if (const auto mismatch =
            CheckIntent(device_.rxImage(), device_.generation(), result_.asked, intentFit_)) {
      result_.detail = MismatchText(*mismatch);
      device_.Report(Outcome::NotAsAsked, result_.detail);
      result_.failure = WriteFailure::NotAsAsked;
      Finish(WriteEnd::Failed);
      return;
    }
    Finish(WriteEnd::Verified);
    return;
  }
  if (outcome == Outcome::BeaconChanged) {
    result_.failure = WriteFailure::BeaconChanged;
    Finish(WriteEnd::Failed);
    return;
  }
  // A failed read-back in the Writing phase leads to a settle and one more read-back. The same
  // failure in ReadingBack ends the plan, so the read-back is retried only once.
  if (phase_ == Phase::Writing && result_.writeBegun && VerificationFailed(outcome)) {
    phase_ = Phase::Settling;
    settleTicks_ = 0;
    return;
  }
  // NoBeacon is reported only if no write had begun.
  result_.failure = !result_.writeBegun && IdentificationFailed(outcome) ? WriteFailure::NoBeacon
                                                                         : WriteFailure::Outcome;
  Finish(WriteEnd::Failed);
}

// Every end of the plan passes through here: it records the device's outcome, drops any question
// and closes the port.
void WritePlan::Finish(WriteEnd end) {
  result_.end = end;
  result_.outcome = device_.outcome();
  phase_ = Phase::Done;
  question_ = Question::None;
  if (device_.port().IsOpen()) device_.port().Close();
}

std::vector<WriteEvent> WritePlan::TakeEvents() { return std::exchange(events_, {}); }

// True only while a write or read-back runs and the device is in a write-related state.
bool WritePlan::NextTickWrites() const {
  if (phase_ != Phase::Writing && phase_ != Phase::ReadingBack) return false;
  const TransferState state = device_.state();
  return state == TransferState::IdentifyThenWrite || state == TransferState::Writing ||
         state == TransferState::Verifying;
}

// While this holds, a stop is deferred rather than honoured.
bool WritePlan::WriteUnderWay() const {
  return device_.WriteInProgress() || phase_ == Phase::Settling || phase_ == Phase::ReadingBack;
}

// There is no base image: the build ignores the generation and copies the given record.
WriteSource RecordSource(BeaconConfig config) {
  WriteSource source;
  source.build = [config = std::move(config)](DeviceGeneration, BeaconConfig& built, std::string&) {
    built = config;
    return true;
  };
  return source;
}

// The image is the base, and `layout` is its generation when known. `setOnTop` edits the record
// decoded from it.
WriteSource FileSource(const Image& image, std::optional<DeviceGeneration> layout, bool force,
                       WriteSource::Build setOnTop) {
  WriteSource source;
  source.baseImage = image;
  source.baseIsFile = true;
  source.baseGeneration = layout;
  source.force = force;
  source.build = std::move(setOnTop);
  return source;
}

// A write that began and failed may have left part of the image on the beacon. NotAsAsked is left
// out because its read-back matched what was sent.
bool MayHoldPartOfWrite(const WriteResult& result) {
  return result.end == WriteEnd::Failed && result.writeBegun &&
         result.failure != WriteFailure::NotAsAsked;
}

}  // namespace larkbeam
