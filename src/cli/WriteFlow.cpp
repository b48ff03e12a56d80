// The write flow shared by `larkbeam write` and `larkbeam fleet`.
#include "cli/WriteFlow.h"

#include <chrono>

#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "device/ImageFit.h"
#include "files/BackupStore.h"

namespace larkbeam::cli {
namespace {

// The ends of a write transfer in its read-back: nothing came back (in a
// write, ConfigNotRead comes from nowhere else), too little or too much, or
// something else.
bool VerificationFailed(Outcome outcome) {
  return outcome == Outcome::VerifyFailed || outcome == Outcome::VerifyFailedSize ||
         outcome == Outcome::ConfigNotRead;
}

// Prints the message, if there is one, and returns an outcome with no backup path that carries the
// same message.
WriteOutcome Stop(WriteEnd end, Console& console, const std::string& message) {
  if (!message.empty()) console.err << "larkbeam: " << message << "\n";
  return {end, std::nullopt, message};
}

}  // namespace

WriteOutcome RunWrite(OnlineSession& session, Console& console, const WriteRequest& request) {
  BeaconDevice& device = session.device();
  device.noLimit = request.noLimit;
  // A backup needs the beacon's image, so it forces the read just as readFirst does; otherwise
  // only identification runs.
  const bool read = request.backup || request.readFirst;
  TransferEnd end =
      session.Identify(read ? TransferState::IdentifyThenRead : TransferState::IdentifyOnly);
  // A stop request before anything is written ends with no message of its own here.
  if (end == TransferEnd::Interrupted) return {WriteEnd::Interrupted, std::nullopt, {}};
  // Success depends on the goal: ReadOk after a read, VersionRead after an identification only.
  const bool answered = end == TransferEnd::Finished &&
                        device.outcome() == (read ? Outcome::ReadOk : Outcome::VersionRead);
  if (!answered) {
    // A beacon that answered (generation known) but whose read failed gets this message; every
    // other failure returns NoBeacon with no message here.
    if (read && end == TransferEnd::Finished && device.generation != DeviceGeneration::None)
      return Stop(WriteEnd::NoBeacon, console,
                  request.backup ? "the beacon's configuration could not be read, so no backup "
                                   "could be kept; nothing was written (--no-backup writes "
                                   "without one)"
                                 : "the beacon's configuration could not be read; nothing was "
                                   "written");
    return {WriteEnd::NoBeacon, std::nullopt, {}};
  }
  // accept is optional and lets the caller turn down this beacon once it is identified; an empty
  // function accepts every beacon.
  if (request.accept && !request.accept(device)) return {WriteEnd::Stopped, std::nullopt, {}};

  std::optional<std::string> backupPath;
  if (request.backup) {
    std::string error;
    // A folder given in the request wins; otherwise the default folder is looked up, which may
    // fail and fill error.
    std::string folder = request.backupFolder.empty() ? BackupFolder(error) : request.backupFolder;
    if (!folder.empty()) {
      // The time is cut to whole seconds before it reaches SaveBackup.
      const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      backupPath = SaveBackup(folder, device.rxImage, now, request.portName, device.generation,
                              device.config.morseText, error);
    }
    // Without a saved backup nothing is written: a failed folder lookup and a failed save both
    // stop here with the error text.
    if (!backupPath)
      return Stop(WriteEnd::Stopped, console,
                  "cannot keep a backup: " + error +
                      "; nothing was written (--no-backup writes without one)");
    session.echo().Note("larkbeam: backup of the beacon's configuration: " + *backupPath);
  }

  WriteOutcome outcome;
  outcome.backupPath = backupPath;
  std::string error;
  // build puts the configuration to write on the device; its failure stops before any byte is
  // sent.
  if (!request.build(device, error)) {
    outcome.end = WriteEnd::Stopped;
    outcome.message = error + "; nothing was written";
    console.err << "larkbeam: " << outcome.message << "\n";
    return outcome;
  }
  ApplyAutoStartRule(console, device.config);
  // Anything but kExitOk from the fit report refuses the write; no byte is sent.
  if (ReportFit(console, FitImage(device.config, device.generation, request.noLimit),
                request.truncate, device.config) != kExitOk) {
    outcome.end = WriteEnd::Refused;
    outcome.message = "the Morse text or the tone list does not fit this beacon's image";
    return outcome;
  }

  // PrepareWrite returns true when the write will not start, so the lambda negates it and Transfer
  // then reports NotStarted.
  end = session.Transfer([&] { return !device.PrepareWrite(); });
  // A failed read-back gets one more reading of the image before the write is taken as failed.
  if (end == TransferEnd::Finished && VerificationFailed(device.outcome())) {
    session.echo().Note("larkbeam: the read-back did not match; reading the image back once more");
    end = session.ReadBackAgain();
  }
  if (end == TransferEnd::NotStarted) {
    outcome.end = WriteEnd::Stopped;
    // The message is given only when the beacon's generation is known.
    if (device.generation != DeviceGeneration::None) {
      outcome.message =
          "the Morse text or the tone list does not fit this beacon's image; nothing was written";
      console.err << "larkbeam: " << outcome.message << "\n";
    }
    return outcome;
  }
  // Only a finished transfer whose outcome is WrittenOk counts as verified.
  if (end == TransferEnd::Finished && device.outcome() == Outcome::WrittenOk) {
    outcome.end = WriteEnd::Verified;
    return outcome;
  }
  // The session stops only outside the write itself: nothing was sent.
  if (end == TransferEnd::Interrupted) {
    outcome.end = WriteEnd::Interrupted;
    return outcome;
  }
  // Every other end is a failure: a lost port, a busy line, or a read-back that still did not
  // match; the backup path is printed so the user knows where the earlier configuration is kept.
  outcome.end = WriteEnd::Failed;
  if (backupPath)
    console.err << "larkbeam: the beacon's previous configuration is kept in " << *backupPath
                << "\n";
  return outcome;
}

}  // namespace larkbeam::cli
