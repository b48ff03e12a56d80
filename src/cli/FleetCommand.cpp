// larkbeam fleet PLAN.json [--port PORT [--auto]] [--retry-failed REPORT]
//                [--no-backup] [--json]
// Programs every beacon of a plan (FleetPlan.h): with --port one after the
// other on that port, the user connecting each in turn (or, with --auto, as
// each answers); otherwise all at once, each on its own port. Every beacon
// gets the write of `larkbeam write`: identification, backup, write and
// verification. A failed beacon does not stop the others. Ctrl-C lets the
// writes under way finish and be verified and starts no new one. At the end
// a table, or the JSON report (FleetReport.h); exit 0 only when every beacon
// was verified, 1 otherwise, 130 after Ctrl-C, 2 for a bad plan (nothing is
// opened before the plan has been checked whole).
#include <CLI/CLI.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <sstream>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/FleetAnswers.h"
#include "cli/FleetProgress.h"
#include "cli/Interrupt.h"
#include "cli/OnlineSession.h"
#include "cli/Parallel.h"
#include "cli/WriteRun.h"
#include "device/ImageFit.h"
#include "device/IntentCheck.h"
#include "files/BackupStore.h"
#include "files/ConfigFile.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"
#include "fleet/MorseAsSent.h"
#include "fleet/PlanDigest.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
using namespace record;
using namespace fleet;
namespace {

BeaconOutcome Fresh(const std::string& name, const std::string& port) {
  BeaconOutcome outcome;
  outcome.name = name;
  outcome.port = port;
  return outcome;
}

// The beacon's Morse text (Latin-1), quoted and escaped.
std::string Quoted(const std::string& text) { return JsonQuoted(Utf8FromLatin1(text)); }

// Where a beacon's own console output goes: its progress row, and nowhere
// for the record the write command would print.
struct BeaconConsole {
  BeaconConsole(FleetProgress& progress, std::size_t row) : err(progress, row) {}
  std::ostringstream out;
  ProgressStream err;
  std::istringstream in;
  Console console{out, err, in};
};

class FleetCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand(
        "fleet", "Program several beacons from a plan, one port each or one after another");
    sub->add_option("PLAN", planPath_, "Fleet plan (JSON)")->required();
    sub->add_option("-p,--port", port_, "Program every beacon on this one port, one after another")
        ->check(PortNameCheck());
    sub->add_flag("--auto", auto_,
                  "With --port: go on as soon as the next beacon answers, without Enter");
    sub->add_option("--retry-failed", retryPath_,
                    "Program only the beacons this earlier --json report has not verified");
    sub->add_flag("--no-backup", noBackup_, "Keep no backups of the beacons' configurations");
    sub->add_flag("--force", force_, "Write a \"from\" file even to beacons it looks not made for");
    sub->add_flag("--json", json_, "Print the report as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    if (auto_ && port_.empty()) return UsageError(console, "fleet: --auto needs --port");
    std::string text, error;
    if (!ReadTextInput(planPath_, console, text, error)) return UsageError(console, error);
    if (!ReadFleetPlan(text, planPath_, !port_.empty(), plan_, error))
      return UsageError(console, planPath_ + ": " + error);

    outcomes_.clear();
    recheck_.assign(plan_.beacons.size(), false);
    for (const FleetEntry& entry : plan_.beacons)
      outcomes_.push_back(Fresh(entry.name, port_.empty() ? entry.port : port_));
    std::vector<bool> todo(plan_.beacons.size(), true);
    if (!retryPath_.empty() && !CarryOver(console)) return kExitUsage;

    if (!noBackup_) {
      backupFolder_ = BackupFolder(error);
      if (backupFolder_.empty())
        return Failure(console, error + "; nothing was written (--no-backup writes without one)");
      // A folder that can never hold them is found before any beacon is touched.
      if (!CheckBackupFolder(backupFolder_, error))
        return UsageError(console,
                          error + "; nothing was written (--no-backup writes without one)");
    }
    InstallInterruptHandlers();
    terminal_ = StderrIsTerminal();
    FleetProgress progress(console.err, terminal_);
    if (port_.empty()) {
      RunAllAtOnce(progress, todo);
    } else {
      RunOneByOne(console, progress, todo);
    }

    console.out << (json_ ? FleetReportJson(outcomes_, PlanDigest(plan_))
                          : FleetReportTable(outcomes_));
    console.out.flush();
    if (InterruptRequested()) return InterruptExitStatus();
    for (const BeaconOutcome& outcome : outcomes_)
      if (outcome.result != BeaconResult::Verified) return kExitFailed;
    return kExitOk;
  }

 private:
  // The beacons an earlier report calls verified are read back before
  // anything is written to them, and skipped only when they hold what this
  // plan writes: a report is a file anyone can edit.
  bool CarryOver(Console& console) {
    std::string text, error, digest;
    std::vector<BeaconOutcome> earlier;
    if (!ReadTextInput(retryPath_, console, text, error)) {
      UsageError(console, error);
      return false;
    }
    if (!ReadFleetReport(text, earlier, digest, error) ||
        !CheckReportForPlan(plan_, digest, earlier, error)) {
      UsageError(console, retryPath_ + ": " + error + "; nothing was written");
      return false;
    }
    for (const BeaconOutcome& old : earlier) {
      std::size_t i = 0;
      while (plan_.beacons[i].name != old.name) ++i;  // each is in the plan, checked above
      if (old.result == BeaconResult::Verified) recheck_[i] = true;
    }
    return true;
  }

  WriteRequest MakeRequest(const FleetEntry& entry, const std::string& port) const {
    WriteRequest request;
    request.portName = port;
    request.backup = !noBackup_;
    request.backupFolder = backupFolder_;
    request.noLimit = plan_.noLimit;
    if (plan_.fromImage) {
      // The file's image, with the entry's own fields over it.
      request.source.baseImage = plan_.fromImage;
      request.source.force = force_;
      request.source.build = [&entry](DeviceGeneration, BeaconConfig& config, std::string& error) {
        return ApplyConfigJson(entry.setJson, config, error);
      };
    } else {
      request.source.build = [this, &entry](DeviceGeneration generation, BeaconConfig& config,
                                            std::string& error) {
        return BuildEntryConfig(plan_, entry, generation, config, error);
      };
    }
    return request;
  }

  WriteWording Wording() const { return {plan_.fromPath, false, !port_.empty()}; }

  // Whether the beacon just read holds what the plan writes to `entry`: its
  // image, decoded in its own layout, is the entry's record.
  bool HoldsPlan(const FleetEntry& entry, const BeaconDevice& device) const {
    BeaconConfig asked;
    std::string error;
    if (!BuildEntryConfig(plan_, entry, device.generation(), asked, error)) return false;
    ApplyAutoStartRule(asked);  // as the write sets it
    const ImageFit fit = FitImage(asked, device.generation(), plan_.noLimit);
    if (fit.HasCuts()) return false;
    return !CheckIntent(device.rxImage(), device.generation(), asked, fit);
  }

  // A beacon an earlier report verified that holds the plan still: verified,
  // and nothing written.
  void HeldAlready(BeaconOutcome& outcome, const BeaconDevice& device) const {
    outcome.generation = device.generation();
    outcome.result = BeaconResult::Verified;
    outcome.status = "read back: already holds this plan's configuration; nothing was written";
    outcome.backup.reset();
  }

  // Fills the outcome of one beacon from its write.
  void Record(BeaconOutcome& outcome, const BeaconDevice& device, const WriteRequest& request,
              const WriteResult& write) const {
    outcome.generation = device.generation();
    const std::string text = WriteEndText(write, request, Wording());
    outcome.status = text.empty() ? device.status() : text;
    outcome.backup = write.backupPath;
    switch (write.end) {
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

  // The beacon's final row. On a terminal the row shows one line, cut to
  // the width, and the lines before it are gone: how a write that began
  // ended is also said in a line of its own.
  void Show(FleetProgress& progress, std::size_t row, std::size_t i, const WriteResult& write) {
    const BeaconOutcome& outcome = outcomes_[i];
    progress.Update(row, std::string(ResultName(outcome.result)) + ": " + Printable(outcome.status),
                    true);
    if (terminal_ && write.end == WriteEnd::Failed && write.writeBegun)
      progress.Note("larkbeam: " + Printable(outcome.name) + ": " + Printable(outcome.status));
  }

  void RunAllAtOnce(FleetProgress& progress, const std::vector<bool>& todo) {
    std::vector<std::string> labels;
    std::vector<std::size_t> rows(plan_.beacons.size(), 0);
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
      if (!todo[i]) continue;
      rows[i] = labels.size();
      labels.push_back(plan_.beacons[i].name);
    }
    progress.Begin(labels);
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
      if (!todo[i]) continue;
      jobs.push_back([this, i, &progress, row = rows[i]] {
        const FleetEntry& entry = plan_.beacons[i];
        BeaconConsole beacon(progress, row);
        OnlineSession session(beacon.console, entry.port);
        if (!session.Ready()) {
          outcomes_[i].result = BeaconResult::Failed;
          outcomes_[i].status = "this build has no serial port driver";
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
        const WriteResult write = RunWritePlan(session, beacon.console, request, Wording(), accept);
        Record(outcomes_[i], session.device(), request, write);
        if (held) HeldAlready(outcomes_[i], session.device());
        beacon.err.flush();
        outcomes_[i].warnings = beacon.err.Lasting();
        Show(progress, row, i, write);
      });
    }
    const std::vector<std::string> failures = RunInParallel(jobs);
    std::size_t job = 0;
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
      if (!todo[i]) continue;
      if (const std::string& failure = failures[job++]; !failure.empty()) {
        outcomes_[i].result = BeaconResult::Failed;
        outcomes_[i].status = failure;
        progress.Update(rows[i], "failed: " + failure, true);
      }
    }
    progress.End();
  }

  // The user's answer at a prompt, as `read` takes it; asked again until
  // it is one. Nothing at the end of input or after Ctrl-C.
  template <typename Answer>
  std::optional<Answer> Ask(Console& console, const std::string& prompt,
                            std::optional<Answer> (*read)(std::string_view),
                            const std::string& answers) {
    for (;;) {
      console.err << prompt << std::flush;
      std::string line;
      if (!std::getline(console.in, line) || InterruptRequested()) {
        console.err << "\n";
        if (!InterruptRequested())
          console.err << "larkbeam: end of input: no further beacon is programmed\n";
        return std::nullopt;
      }
      if (const std::optional<Answer> answer = read(line)) return answer;
      console.err << "larkbeam: " << JsonQuoted(line) << " is not an answer here: " << answers
                  << "\n";
    }
  }

  // The beacon of the plan whose Morse text the attached beacon holds, when
  // that text was written in this run (or verified by the retried report).
  const std::string* AlreadyProgrammed(const BeaconDevice& device) const {
    const auto it = programmed_.find(MorseAsSent(device.config().morseText));
    return it == programmed_.end() ? nullptr : &it->second;
  }

  void RunOneByOne(Console& console, FleetProgress& progress, const std::vector<bool>& todo) {
    programmed_.clear();
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i)
      if (recheck_[i])
        programmed_[MorseAsSent(plan_.beacons[i].config.morseText)] = plan_.beacons[i].name;
    for (std::size_t i = 0; i < plan_.beacons.size(); ++i) {
      if (!todo[i]) continue;
      if (InterruptRequested() || !ProgramOnPort(console, progress, i)) break;
    }
  }

  // One beacon on the shared port; false: stop the run here.
  bool ProgramOnPort(Console& console, FleetProgress& progress, std::size_t i) {
    const FleetEntry& entry = plan_.beacons[i];
    BeaconOutcome& outcome = outcomes_[i];
    bool pointedOut = false;
    const std::string name = PrintableUtf8(entry.name);
    const std::string port = PrintableUtf8(port_);
    if (auto_) console.err << "Waiting for " << name << " on " << port << " (Ctrl-C stops)\n";
    for (;;) {
      if (InterruptRequested()) return false;
      if (auto_) {
        if (!BeaconAnswers()) continue;
      } else {
        const auto answer =
            Ask(console,
                "Connect " + name + " to " + port + " and press Enter (s: skip it, q: stop here): ",
                ReadConnectAnswer, "Enter programs " + name + ", s skips it, q stops here");
        if (!answer || *answer == ConnectAnswer::Stop) return false;
        if (*answer == ConnectAnswer::Skip) return true;
      }

      bool declined = false;
      bool endOfInput = false;  // at the question whether to write over the beacon
      bool asked = false;       // the beacon attached was read and looked at
      bool held = false;        // ... and held this plan's configuration already
      WriteResult write;
      progress.Begin({entry.name});
      {
        BeaconConsole beacon(progress, 0);
        OnlineSession session(beacon.console, port_);
        if (!session.Ready()) {
          progress.End();
          outcome.result = BeaconResult::Failed;
          outcome.status = "this build has no serial port driver";
          return false;
        }
        WriteRequest request = MakeRequest(entry, port_);
        request.askAccept = true;
        const auto accept = [&](const BeaconDevice& device) {
          asked = true;
          if (recheck_[i] && HoldsPlan(entry, device)) {
            held = true;
            return false;
          }
          const std::string* earlier = AlreadyProgrammed(device);
          if (earlier == nullptr || *earlier == entry.name) return true;
          beacon.err.flush();
          progress.End();
          const std::string found = "The beacon on " + port + " holds " +
                                    Quoted(device.config().morseText) + ", written to " +
                                    PrintableUtf8(*earlier) + " in this run";
          if (auto_) {
            if (!pointedOut) console.err << found << "; waiting for " << name << "\n";
            pointedOut = true;
            declined = true;
          } else {
            const auto answer =
                Ask(console,
                    found + ". Write " + name + " over it? (y: write; Enter: connect another) ",
                    ReadOverwriteAnswer, "y writes " + name + ", Enter connects another beacon");
            endOfInput = !answer;
            declined = !answer || *answer != OverwriteAnswer::Write;
          }
          progress.Begin({entry.name});
          return !declined;
        };
        write = RunWritePlan(session, beacon.console, request, Wording(), accept);
        beacon.err.flush();
        Record(outcome, session.device(), request, write);
        outcome.warnings = beacon.err.Lasting();
        if (held) HeldAlready(outcome, session.device());
      }
      progress.End();
      if (held) {
        console.err << name << ": " << ResultName(outcome.result) << " (" << outcome.status
                    << ")\n";
        return true;
      }
      if (declined) {
        outcome = Fresh(entry.name, port_);
        if (endOfInput) return false;
        continue;
      }
      if (write.end == WriteEnd::Failed && !asked) {
        // No beacon was identified and read (none answered, or the port went
        // while one was read): not this entry's failure, it is not connected
        // yet.
        if (!auto_) {
          console.err << (write.failure == WriteFailure::NoBeacon ? "No beacon answered on "
                                                                  : "No beacon was read on ")
                      << port << "\n";
        } else if (write.failure == WriteFailure::PortLost) {
          console.err << "The beacon on " << port << " went before it was read; waiting for "
                      << name << "\n";
        }
        outcome = Fresh(entry.name, port_);
        continue;
      }
      if (write.end == WriteEnd::Verified || (write.end == WriteEnd::Failed && write.writeBegun))
        programmed_[MorseAsSent(write.asked.morseText)] =
            entry.name;  // as this beacon's layout holds it
      console.err << name << ": " << ResultName(outcome.result) << "\n";
      return true;
    }
  }

  // A quiet identification: does a beacon answer on the port?
  bool BeaconAnswers() {
    std::ostringstream quiet;
    std::istringstream none;
    Console console{quiet, quiet, none};
    OnlineSession session(console, port_);
    if (!session.Ready()) return false;
    const TransferEnd end = session.Identify(TransferState::IdentifyOnly);
    if (end == TransferEnd::Finished && session.device().outcome() == Outcome::VersionRead)
      return true;
    // No port yet (an adapter not plugged in) or no answer: look again soon.
    for (int i = 0; i < 10 && !InterruptRequested(); ++i) SleepMs(protocol::kTickMs);
    return false;
  }

  FleetPlan plan_;
  std::vector<BeaconOutcome> outcomes_;
  std::map<std::string, std::string> programmed_;  // Morse text as sent -> beacon name
  std::vector<bool> recheck_;  // verified by the retried report: read back first
  std::string backupFolder_;
  std::string planPath_;
  std::string port_;
  std::string retryPath_;
  bool auto_ = false;
  bool noBackup_ = false;
  bool force_ = false;
  bool json_ = false;
  bool terminal_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeFleetCommand() { return std::make_unique<FleetCommand>(); }

}  // namespace larkbeam::cli
