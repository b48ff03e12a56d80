// The fleet run (see FleetRun.h).
#include "fleet/FleetRun.h"

#include <utility>

#include "device/ImageFit.h"
#include "device/IntentCheck.h"
#include "device/TickDriver.h"
#include "device/WriteBuild.h"
#include "fleet/MorseAsSent.h"
#include "fleet/Parallel.h"
#include "fleet/Turns.h"
#include "record/ConfigJson.h"
#include "serial/ProtocolConstants.h"
#include "words/WriteWords.h"

namespace larkbeam::fleet {

FleetRun::FleetRun(const FleetPlan& plan, FleetRunOptions options)
    : plan_(plan), options_(std::move(options)) {
  recheck_.assign(plan_.beacons.size(), false);
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i) outcomes_.push_back(Fresh(i));
}

BeaconOutcome FleetRun::Fresh(std::size_t beacon) const {
  BeaconOutcome outcome;
  outcome.name = plan_.beacons[beacon].name;
  outcome.port = options_.port.empty() ? plan_.beacons[beacon].port : options_.port;
  outcome.slot = plan_.beacons[beacon].slot;
  return outcome;
}

void FleetRun::CarryOver(const std::vector<BeaconOutcome>& earlier) {
  for (const BeaconOutcome& old : earlier) {
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i)
      if (plan_.beacons[i].name == old.name && old.result == BeaconResult::Verified)
        recheck_[i] = true;
  }
}

WriteRequest FleetRun::MakeRequest(const FleetEntry& entry, const std::string& port) const {
  WriteRequest request;
  request.portName = port;
  request.backup = options_.backup;
  request.backupFolder = options_.backupFolder;
  request.keepBackup = options_.keepBackup;
  request.noLimit = plan_.noLimit;
  if (plan_.fromImage) {
    // The file's image, with the entry's own fields over it.
    request.source =
        FileSource(*plan_.fromImage, plan_.fromGeneration, options_.force,
                   [&entry](DeviceGeneration generation, BeaconConfig& config, std::string& error) {
                     return record::ApplyConfigJson(entry.setJson, config, error) &&
                            ApplySlot(entry, generation, config, error);
                   });
  } else {
    request.source.build = [this, &entry](DeviceGeneration generation, BeaconConfig& config,
                                          std::string& error) {
      return BuildEntryConfig(plan_, entry, generation, config, error);
    };
  }
  return request;
}

// Whether the beacon just read holds what the plan writes to `entry`: its
// bytes are the very image the write would send, or, decoded in its own
// layout, every field is as the entry asks. A value that a fresh encoding
// would hold otherwise does not count: a "from" write sends the file's bytes,
// not a fresh encoding.
bool FleetRun::HoldsPlan(const FleetEntry& entry, const BeaconDevice& device) const {
  const WriteRequest request =
      MakeRequest(entry, options_.port.empty() ? entry.port : options_.port);
  const WriteBuild built = BuildWrite(request.source, device.generation(), plan_.noLimit, false);
  if (built.refusal != WriteBuild::Refusal::None || built.forcedBytes) return false;
  if (device.rxImage() == built.outgoing) return true;
  ImageFit foreseen = built.intentFit;
  std::erase_if(foreseen.findings, [](const FitFinding& finding) {
    return finding.kind != FitFinding::Kind::NoSuchSetting;
  });
  return !CheckIntent(device.rxImage(), device.generation(), built.asked, foreseen);
}

void HeldAlready(BeaconOutcome& outcome, const BeaconDevice& device) {
  outcome.generation = device.generation();
  outcome.result = BeaconResult::Verified;
  outcome.status = "read back: already holds this plan's configuration; nothing was written";
  outcome.backup.reset();
}

// Fills the outcome of one beacon from its write.
void FleetRun::Record(BeaconOutcome& outcome, const BeaconDevice& device,
                      const BeaconWrite& write) const {
  outcome.generation = device.generation();
  outcome.status = write.endText.empty() ? device.status() : write.endText;
  // Another beacon answering, a failed verification or a field not as asked
  // is said by the beacon's status alone: the end text then only adds where
  // the backup is, and must not take the reason's place.
  const WriteFailure failure = write.result.failure;
  const bool reasonInStatus =
      failure == WriteFailure::BeaconChanged || failure == WriteFailure::Outcome ||
      failure == WriteFailure::NotAsAsked || failure == WriteFailure::NoBeacon;
  if (reasonInStatus && write.result.refusal == Refusal::None && !write.endText.empty() &&
      !device.status().empty() && write.endText.find(device.status()) == std::string::npos)
    outcome.status = device.status() + "; " + write.endText;
  outcome.backup = write.result.backupPath;
  outcome.warnings = write.warnings;
  switch (write.result.end) {
    case WriteEnd::Verified:
      outcome.result = BeaconResult::Verified;
      break;
    case WriteEnd::Stopped:
      outcome.result = BeaconResult::NotDone;
      break;
    default:
      outcome.result = BeaconResult::Failed;
      break;
  }
}

// The beacon of the plan whose Morse text the attached beacon holds, when
// that text was written in this run (or verified by the earlier report).
const std::string* FleetRun::AlreadyProgrammed(const BeaconDevice& device) const {
  const auto it = programmed_.find(MorseAsSent(device.config().morseText));
  return it == programmed_.end() ? nullptr : &it->second;
}

BeaconLink FleetRun::OpenLink(const std::string& port) const {
  if (options_.makeDriver) return BeaconLink(port, options_.makeDriver());
  return BeaconLink(port);
}

void FleetRun::Run(FleetFrontEnd& frontEnd) {
  if (options_.port.empty()) {
    RunAllAtOnce(frontEnd);
  } else {
    RunOneByOne(frontEnd);
  }
}

// One beacon on its own port, from its own thread.
void FleetRun::ProgramOne(FleetFrontEnd& frontEnd, std::size_t i, WriteResult& write) {
  const FleetEntry& entry = plan_.beacons[i];
  BeaconOutcome& outcome = outcomes_[i];
  BeaconLink link = OpenLink(entry.port);
  if (!link.HasDriver()) {
    outcome.result = BeaconResult::Failed;
    outcome.status = words::kNoDriverText;
    frontEnd.BeaconEnded(i, outcome, write, BeaconEnd::NoDriver);
    return;
  }
  WriteRequest request = MakeRequest(entry, entry.port);
  bool held = false;
  std::function<bool(const BeaconDevice&)> accept;
  if (recheck_[i]) {
    request.askAccept = true;
    accept = [&](const BeaconDevice& device) {
      held = HoldsPlan(entry, device);
      return !held;
    };
  }
  const BeaconWrite done = frontEnd.RunWrite(i, link, request, accept);
  write = done.result;
  Record(outcome, link.device(), done);
  if (held) HeldAlready(outcome, link.device());
  frontEnd.BeaconEnded(i, outcome, write, held ? BeaconEnd::HeldAlready : BeaconEnd::Written);
}

void FleetRun::RunAllAtOnce(FleetFrontEnd& frontEnd) {
  std::vector<std::size_t> beacons;
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i) beacons.push_back(i);
  frontEnd.BeaconsStarted(beacons);
  std::vector<std::function<void()>> jobs;
  std::vector<WriteResult> writes(plan_.beacons.size());
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i)
    jobs.push_back([this, i, &frontEnd, &writes] { ProgramOne(frontEnd, i, writes[i]); });
  const std::vector<std::string> failures = RunInParallel(jobs);
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
    if (failures[i].empty()) continue;
    outcomes_[i].result = BeaconResult::Failed;
    outcomes_[i].status = failures[i];
    frontEnd.BeaconEnded(i, outcomes_[i], writes[i], BeaconEnd::InternalError);
  }
  frontEnd.BeaconsEnded();
}

void FleetRun::RunBeacon(FleetFrontEnd& frontEnd, std::size_t i) {
  frontEnd.BeaconsStarted({i});
  WriteResult write;
  const std::string failure = RunGuarded([&] { ProgramOne(frontEnd, i, write); });
  if (!failure.empty()) {
    outcomes_[i].result = BeaconResult::Failed;
    outcomes_[i].status = failure;
    frontEnd.BeaconEnded(i, outcomes_[i], write, BeaconEnd::InternalError);
  }
  frontEnd.BeaconsEnded();
}

void FleetRun::RunOneByOne(FleetFrontEnd& frontEnd) {
  programmed_.clear();
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i)
    if (recheck_[i])
      programmed_[MorseAsSent(plan_.beacons[i].config.morseText)] = plan_.beacons[i].name;
  for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
    if (frontEnd.StopRequested()) break;
    bool goOn = false;
    // As on all ports at once, a beacon whose run throws fails alone.
    const std::string failure = RunGuarded([&] { goOn = ProgramOnPort(frontEnd, i); });
    if (!failure.empty()) {
      frontEnd.BeaconsEnded();
      outcomes_[i].result = BeaconResult::Failed;
      outcomes_[i].status = failure;
      frontEnd.BeaconEnded(i, outcomes_[i], {}, BeaconEnd::InternalError);
      goOn = true;
    }
    if (!goOn) break;
  }
}

// One beacon on the shared port; false: stop the run here.
bool FleetRun::ProgramOnPort(FleetFrontEnd& frontEnd, std::size_t i) {
  const FleetEntry& entry = plan_.beacons[i];
  BeaconOutcome& outcome = outcomes_[i];
  bool pointedOut = false;
  // After a wait for the user's answer the beacon is read again before
  // anything is written: it may have been swapped meanwhile. The beacon the
  // user said to write over is known by its image, not only its text.
  bool readAgain = false;
  std::optional<SeenBeacon> approved;
  const auto same = [](const std::optional<SeenBeacon>& seen, const BeaconDevice& device) {
    return seen && seen->image == device.rxImage() && seen->version == device.versionText();
  };
  if (options_.autoConnect) frontEnd.WaitingFor(i);
  for (;;) {
    if (frontEnd.StopRequested()) return false;
    if (readAgain) {
      readAgain = false;
    } else if (options_.autoConnect) {
      if (!BeaconAnswers(frontEnd)) continue;
    } else {
      const std::optional<ConnectAnswer> answer = frontEnd.AskConnect(i);
      if (!answer || *answer == ConnectAnswer::Stop) return false;
      if (*answer == ConnectAnswer::Skip) return true;
    }

    bool declined = false;
    bool endOfInput = false;  // at the question whether to write over the beacon
    bool asked = false;       // the beacon attached was read and looked at
    bool held = false;        // ... and held this plan's configuration already
    BeaconWrite write;
    frontEnd.BeaconsStarted({i});
    {
      BeaconLink link = OpenLink(options_.port);
      if (!link.HasDriver()) {
        outcome.result = BeaconResult::Failed;
        outcome.status = words::kNoDriverText;
        frontEnd.BeaconEnded(i, outcome, write.result, BeaconEnd::NoDriver);
        frontEnd.BeaconsEnded();
        return false;
      }
      WriteRequest request = MakeRequest(entry, options_.port);
      request.askAccept = true;
      const auto accept = [&](const BeaconDevice& device) {
        asked = true;
        if (recheck_[i] && HoldsPlan(entry, device)) {
          held = true;
          return false;
        }
        if (options_.autoConnect && same(refusedOnPort_, device) &&
            refusedOnPort_->entry != entry.name) {
          // Still the beacon refused a moment ago: wait for another.
          frontEnd.BeaconsEnded();
          if (!pointedOut) frontEnd.StillAttached(i, refusedOnPort_->entry);
          pointedOut = true;
          declined = true;
          frontEnd.BeaconsStarted({i});
          return false;
        }
        const std::string* earlier = AlreadyProgrammed(device);
        if (earlier == nullptr || *earlier == entry.name || same(approved, device)) return true;
        frontEnd.BeaconsEnded();
        if (options_.autoConnect) {
          if (!pointedOut) frontEnd.FoundProgrammed(i, device.config().morseText, *earlier, false);
          pointedOut = true;
          declined = true;
        } else {
          const std::optional<OverwriteAnswer> answer =
              frontEnd.FoundProgrammed(i, device.config().morseText, *earlier, true);
          endOfInput = !answer;
          declined = true;
          if (answer && *answer == OverwriteAnswer::Write) {
            approved = SeenBeacon{device.rxImage(), device.versionText(), entry.name};
            readAgain = true;
          }
        }
        frontEnd.BeaconsStarted({i});
        return !declined;
      };
      write = frontEnd.RunWrite(i, link, request, accept);
      Record(outcome, link.device(), write);
      if (held) HeldAlready(outcome, link.device());
      if (write.result.end == WriteEnd::Refused && asked)
        refusedOnPort_ =
            SeenBeacon{link.device().rxImage(), link.device().versionText(), entry.name};
    }
    frontEnd.BeaconsEnded();
    if (held) {
      frontEnd.BeaconEnded(i, outcome, write.result, BeaconEnd::HeldAlready);
      return true;
    }
    if (declined) {
      outcome = Fresh(i);
      if (endOfInput) return false;
      continue;
    }
    const WriteResult& result = write.result;
    if (result.end == WriteEnd::Failed && !asked) {
      // No beacon was identified and read (none answered, or the port went
      // while one was read): not this entry's failure, it is not connected
      // yet.
      frontEnd.NotConnected(i, result.failure);
      outcome = Fresh(i);
      continue;
    }
    if (result.end == WriteEnd::Verified || (result.end == WriteEnd::Failed && result.writeBegun))
      programmed_[MorseAsSent(result.asked.morseText)] =
          entry.name;  // as this beacon's layout holds it
    frontEnd.BeaconEnded(i, outcome, result, BeaconEnd::Written);
    return true;
  }
}

// A quiet identification: does a beacon answer on the port?
bool FleetRun::BeaconAnswers(FleetFrontEnd& frontEnd) {
  BeaconLink link = OpenLink(options_.port);
  if (!link.HasDriver()) return false;
  TickHooks hooks;
  hooks.stopRequested = [&frontEnd] { return frontEnd.StopRequested(); };
  TickDriver driver(DriverClock(link.driver()), std::move(hooks));
  if (driver.RunIdentify(link.device(), TransferState::IdentifyOnly) == TransferStop::Idle &&
      link.device().outcome() == Outcome::VersionRead)
    return true;
  // No port yet (an adapter not plugged in) or no answer: look again soon.
  for (int i = 0; i < 10 && !frontEnd.StopRequested(); ++i) SleepMs(protocol::kTickMs);
  return false;
}

}  // namespace larkbeam::fleet
