// larkbeam fleet PLAN.json [--port PORT [--auto]] [--retry-failed REPORT]
//                [--no-backup] [--json] [--check]
// Programs every beacon of a plan (fleet/FleetRun.h) with the write of
// `larkbeam write`: with --port one after the other on that port, the user
// connecting each in turn (or, with --auto, as each answers); otherwise all
// at once, each on its own port. Ctrl-C lets the writes under way finish and
// be verified and starts no new one. At the end
// a table, or the JSON report (FleetReport.h); exit 0 only when every beacon
// was verified, 1 otherwise, 130 after Ctrl-C, 2 for a bad plan (nothing is
// opened before the plan has been checked whole). The plan's on-air warnings
// (OnAirCheck.h) come first; --check stops there, with no port opened.
#include <CLI/CLI.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleRun.h"
#include "cli/ConsoleVoice.h"
#include "cli/Exit.h"
#include "cli/FleetProgress.h"
#include "cli/Interrupt.h"
#include "cli/Terminal.h"
#include "files/BackupStore.h"
#include "files/ConfigFile.h"
#include "files/TextInput.h"
#include "fleet/FleetAnswers.h"
#include "fleet/FleetPlan.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetRun.h"
#include "fleet/OnAirCheck.h"
#include "fleet/PlanDigest.h"
#include "record/ConfigJson.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
using namespace record;
using namespace fleet;
namespace {

// Where a beacon's own console output goes: its progress row, and nowhere
// for the record the write command would print.
struct BeaconConsole {
  BeaconConsole(FleetProgress& progress, std::size_t row) : err(progress, row) {}
  std::ostringstream out;
  ProgressStream err;
  std::istringstream in;
  Console console{out, err, in};
};

// A fleet run on the console: progress rows on stderr, the questions asked
// there, each beacon's write paced and worded as `larkbeam write` does it.
class FleetConsole final : public FleetFrontEnd {
 public:
  FleetConsole(Console& console, FleetProgress& progress, const FleetPlan& plan,
               const std::string& port, bool autoConnect, bool terminal)
      : console_(console),
        progress_(progress),
        plan_(plan),
        port_(port),
        auto_(autoConnect),
        terminal_(terminal),
        rows_(plan.beacons.size(), 0) {}

  void BeaconsStarted(const std::vector<std::size_t>& beacons) override {
    std::vector<std::string> labels;
    for (const std::size_t i : beacons) {
      rows_[i] = labels.size();
      labels.push_back(plan_.beacons[i].name);
    }
    progress_.Begin(labels);
  }

  void BeaconsEnded() override {
    // What the beacon's write said last goes to its row first (one port).
    if (current_ != nullptr) current_->err.flush();
    progress_.End();
  }

  BeaconWrite RunWrite(std::size_t i, BeaconLink& link, const WriteRequest& request,
                       const std::function<bool(const BeaconDevice&)>& accept) override {
    BeaconConsole beacon(progress_, rows_[i]);
    // Only a run on one port (one thread) keeps the beacon's console: the
    // beacons of a run at once each have their own thread and leave it be.
    BeaconConsole** kept = port_.empty() ? nullptr : &current_;
    if (kept) *kept = &beacon;
    struct Forget {
      BeaconConsole** kept;
      ~Forget() {
        if (kept) *kept = nullptr;
      }
    } forget{kept};
    BeaconWrite write;
    const WriteWording wording = Wording();
    write.result = RunWritePlan(link, beacon.console, request, wording, accept);
    write.endText = words::WriteEndText(write.result, request, wording.voice);
    beacon.err.flush();
    write.warnings = beacon.err.Lasting();
    return write;
  }

  void BeaconEnded(std::size_t i, const BeaconOutcome& outcome, const WriteResult& write,
                   BeaconEnd end) override {
    const std::size_t row = rows_[i];
    const std::string name = PrintableUtf8(outcome.name);
    if (end == BeaconEnd::NoDriver) {
      progress_.Update(row, "larkbeam: " + PrintableUtf8(outcome.status), true);
      return;
    }
    if (end == BeaconEnd::InternalError) {
      if (port_.empty()) {
        progress_.Update(row, "failed: " + PrintableUtf8(outcome.status), true);
      } else {
        console_.err << name << ": " << ResultName(outcome.result) << " ("
                     << PrintableUtf8(outcome.status) << ")\n";
      }
      return;
    }
    if (!port_.empty()) {
      console_.err << name << ": " << ResultName(outcome.result);
      if (end == BeaconEnd::HeldAlready) console_.err << " (" << outcome.status << ")";
      console_.err << "\n";
      return;
    }
    // The beacon's final row. On a terminal the row shows one line, cut to
    // the width, and the lines before it are gone: how a write that began
    // ended is also said in a line of its own.
    progress_.Update(
        row, std::string(ResultName(outcome.result)) + ": " + Printable(outcome.status), true);
    if (terminal_ && write.end == WriteEnd::Failed && write.writeBegun)
      progress_.Note("larkbeam: " + name + ": " + Printable(outcome.status));
  }

  bool StopRequested() override { return InterruptRequested(); }

  void WaitingFor(std::size_t i) override {
    console_.err << "Waiting for " << Name(i) << " on " << PrintableUtf8(port_)
                 << " (Ctrl-C stops)\n";
  }

  std::optional<ConnectAnswer> AskConnect(std::size_t i) override {
    return Ask(ConnectQuestion(Name(i), PrintableUtf8(port_)), ReadConnectAnswer,
               ConnectAnswers(Name(i)));
  }

  std::optional<OverwriteAnswer> FoundProgrammed(std::size_t i, const std::string& morseText,
                                                 const std::string& earlier, bool ask) override {
    const std::string name = Name(i);
    const std::string found =
        FoundProgrammedText(PrintableUtf8(port_), QuotedLatin1(morseText), PrintableUtf8(earlier));
    if (!ask) {
      console_.err << found << "; waiting for " << name << "\n";
      return std::nullopt;
    }
    return Ask(OverwriteQuestion(found, name), ReadOverwriteAnswer, OverwriteAnswers(name));
  }

  void StillAttached(std::size_t i, const std::string& refusedFor) override {
    console_.err << "The beacon on " << PrintableUtf8(port_) << " is still the one refused for "
                 << PrintableUtf8(refusedFor) << "; waiting for " << Name(i) << "\n";
  }

  void NotConnected(std::size_t i, WriteFailure failure) override {
    const std::string port = PrintableUtf8(port_);
    if (!auto_) {
      console_.err << (failure == WriteFailure::NoBeacon ? "No beacon answered on "
                                                         : "No beacon was read on ")
                   << port << "\n";
    } else if (failure == WriteFailure::PortLost) {
      console_.err << "The beacon on " << port << " went before it was read; waiting for "
                   << Name(i) << "\n";
    }
  }

 private:
  std::string Name(std::size_t i) const { return PrintableUtf8(plan_.beacons[i].name); }

  // A fleet has no --truncate; on one port beacons come and go.
  WriteWording Wording() const {
    return {ConsoleWriteVoice(plan_.fromPath, false), !port_.empty()};
  }

  // The user's answer at a prompt, as `read` takes it; asked again until
  // it is one. Nothing at the end of input or after Ctrl-C.
  template <typename Answer>
  std::optional<Answer> Ask(const std::string& prompt,
                            std::optional<Answer> (*read)(std::string_view),
                            const std::string& answers) {
    for (;;) {
      console_.err << prompt << std::flush;
      std::string line;
      if (!std::getline(console_.in, line) || InterruptRequested()) {
        console_.err << "\n";
        if (!InterruptRequested())
          console_.err << "larkbeam: end of input: no further beacon is programmed\n";
        return std::nullopt;
      }
      if (const std::optional<Answer> answer = read(line)) return answer;
      console_.err << "larkbeam: " << JsonQuoted(line) << " is not an answer here: " << answers
                   << "\n";
    }
  }

  Console& console_;
  FleetProgress& progress_;
  const FleetPlan& plan_;
  const std::string& port_;
  bool auto_;
  bool terminal_;
  std::vector<std::size_t> rows_;     // plan index -> progress row
  BeaconConsole* current_ = nullptr;  // the beacon being written on the one port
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
    sub->add_flag("--check", check_, "Only check the plan and print its warnings; open no port");
    return sub;
  }

  int Execute(Console& console) override {
    if (auto_ && port_.empty()) return UsageError(console, "fleet: --auto needs --port");
    std::string text, error;
    if (!ReadTextInput(planPath_, console.in, text, error)) return UsageError(console, error);
    if (!ReadFleetPlan(text, planPath_, !port_.empty(), plan_, error))
      return UsageError(console, planPath_ + ": " + error);
    const std::vector<OnAirWarning> warnings = PlanOnAirWarnings(plan_);
    for (const OnAirWarning& warning : warnings)
      console.err << "larkbeam: " << PrintableUtf8(warning.text) << "\n";

    // An earlier report is checked against the plan before anything is opened.
    std::vector<BeaconOutcome> earlier;
    if (!retryPath_.empty()) {
      if (!ReadTextInput(retryPath_, console.in, text, error)) return UsageError(console, error);
      if (!ReadEarlierReport(plan_, text, earlier, error))
        return UsageError(console, retryPath_ + ": " + error + "; nothing was written");
    }
    if (check_) return Checked(console, warnings.size());

    // A folder that can never hold the backups is found before any beacon is touched.
    const UsableFolder backups = noBackup_ ? UsableFolder{} : UsableBackupFolder();
    if (!noBackup_ && backups.folder.empty()) {
      const std::string why =
          words::NothingWrittenWithoutBackup(backups.error, ConsoleWriteVoice());
      return backups.named ? UsageError(console, why) : Failure(console, why);
    }
    FleetRunOptions options;
    options.backupFolder = backups.folder;
    options.port = port_;
    options.autoConnect = auto_;
    options.backup = !noBackup_;
    options.force = force_;
    FleetRun run(plan_, std::move(options));
    run.CarryOver(earlier);
    InstallInterruptHandlers();
    const bool terminal = StderrIsTerminal();
    FleetProgress progress(console.err, terminal);
    FleetConsole frontEnd(console, progress, plan_, port_, auto_, terminal);
    run.Run(frontEnd);

    const std::vector<BeaconOutcome>& outcomes = run.Outcomes();
    console.out << (json_ ? FleetReportJson(outcomes, PlanDigest(plan_))
                          : FleetReportTable(outcomes));
    console.out.flush();
    if (InterruptRequested()) return InterruptExitStatus();
    return AllVerified(outcomes) ? kExitOk : kExitFailed;
  }

 private:
  // What --check says of a plan that holds, once its warnings are out.
  int Checked(Console& console, std::size_t warnings) {
    for (const std::string& note : plan_.notes) console.err << "larkbeam: " << note << "\n";
    const std::size_t count = plan_.beacons.size();
    console.out << PrintableUtf8(planPath_) << " holds " << count
                << (count == 1 ? " beacon" : " beacons");
    if (warnings > 0)
      console.out << " (" << warnings << (warnings == 1 ? " warning)" : " warnings)");
    console.out << "; no port was opened\n";
    console.out.flush();
    return kExitOk;
  }

  FleetPlan plan_;
  std::string planPath_;
  std::string port_;
  std::string retryPath_;
  bool auto_ = false;
  bool noBackup_ = false;
  bool force_ = false;
  bool json_ = false;
  bool check_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeFleetCommand() { return std::make_unique<FleetCommand>(); }

}  // namespace larkbeam::cli
