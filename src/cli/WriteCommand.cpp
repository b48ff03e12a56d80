// larkbeam write --port PORT (CONFIG.json | --from FILE) [--set FIELD=VALUE]...
//                [--no-limit] [--truncate] [--force] [--json]
// Identifies the beacon to learn its generation, builds the record (the JSON
// over the factory defaults, or the file decoded in that generation's layout,
// as Load then Write Config would), applies each --set, then writes, reads
// back and verifies. All input that can be checked without the beacon is
// checked before the port is opened; what depends on the generation (a file
// made for the other layout, a text or tone list that does not fit, values
// the layout cannot hold) right after identification, before anything is
// written. A verification that fails is read back once more before it is
// reported. Prints the record as the beacon now stores it.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConfigSetting.h"
#include "cli/Exit.h"
#include "cli/ImageFit.h"
#include "cli/ImagePlausibility.h"
#include "cli/Interrupt.h"
#include "cli/OfflineDevice.h"
#include "cli/OnlineSession.h"
#include "files/ConfigFile.h"

namespace larkbeam::cli {
namespace {

// The ends of a write transfer in its read-back: nothing came back (in a
// write, ConfigNotRead comes from nowhere else), too little or too much, or
// something else.
bool VerificationFailed(Outcome outcome) {
  return outcome == Outcome::VerifyFailed || outcome == Outcome::VerifyFailedSize ||
         outcome == Outcome::ConfigNotRead;
}

std::string GenerationText(DeviceGeneration generation) {
  return generation == DeviceGeneration::Gen1 ? "1" : "2 or 3";
}

class WriteCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub =
        app.add_subcommand("write", "Write a configuration to the beacon and verify it");
    AddPortOption(*sub, port_);
    CLI::Option* json =
        sub->add_option("CONFIG", jsonPath_, "JSON configuration over the defaults; - reads stdin");
    CLI::Option* from = sub->add_option("--from", fromPath_, "Configuration file (.lb1) to write");
    json->excludes(from);
    sub->add_option("--set", assignments_, "FIELD=VALUE over the configuration (repeatable)");
    sub->add_flag("--no-limit", noLimit_,
                  "Store a TX frequency outside 144..148 MHz instead of 146.565");
    sub->add_flag("--truncate", truncate_,
                  "Cut a Morse text or tone list too long for the beacon instead of refusing it");
    sub->add_flag("--force", force_,
                  "Write a --from file even if it looks made for the other generation");
    sub->add_flag("--json", json_, "Print the written record as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    if (jsonPath_.empty() == fromPath_.empty())
      return UsageError(console, "write: give either CONFIG.json or --from FILE");
    if (const int status = CheckInput(console); status != kExitOk) return status;

    OnlineSession session(console, port_);
    if (!session.Ready()) return kExitFailed;
    BeaconDevice& device = session.device();
    device.noLimit = noLimit_;
    TransferEnd end = session.Identify(TransferState::IdentifyOnly);
    if (end == TransferEnd::Interrupted) return InterruptExitStatus();
    if (end != TransferEnd::Finished) return kExitFailed;
    if (const int status = ExitStatusFor(device.outcome()); status != kExitOk) return status;

    if (const int status = PrepareRecord(console, device); status != kExitOk) return status;

    end = session.Transfer([&] { return !device.PrepareWrite(); });
    if (end == TransferEnd::Finished && VerificationFailed(device.outcome())) {
      session.echo().Note(
          "larkbeam: the read-back did not match; reading the image back once more");
      end = session.ReadBackAgain();
    }
    if (end == TransferEnd::Interrupted) return InterruptExitStatus();
    int status = kExitFailed;
    if (end == TransferEnd::NotStarted) {
      // Only without a generation, which identification rules out; the fit
      // was checked before.
      status = Failure(console, "nothing was written");
    } else if (end == TransferEnd::Finished) {
      status = ExitStatusFor(device.outcome());
    }
    if (status == kExitOk) PrintRecord(console, device.config, json_);
    return session.Interrupted() ? InterruptExitStatus() : status;
  }

 private:
  // What can be checked before the beacon is touched.
  int CheckInput(Console& console) {
    std::string error;
    if (fromPath_.empty()) {
      if (!BuildConfig(jsonPath_, assignments_, console, config_, error))
        return UsageError(console, error);
      return kExitOk;
    }
    if (!ApplySettings(assignments_, config_, error)) return UsageError(console, error);
    // The file must be readable; its layout is checked once the generation
    // is known.
    OfflineDevice offline;
    offline.device.generation = DeviceGeneration::Gen2;
    LoadConfigFile(offline.device, fromPath_);
    if (!Succeeded(offline.device.outcome()))
      return Failure(console, fromPath_ + ": " + offline.device.status());
    return kExitOk;
  }

  // The record to write, in the identified generation's terms, into
  // device.config; refuses what would not reach the beacon as given.
  int PrepareRecord(Console& console, BeaconDevice& device) {
    if (fromPath_.empty()) {
      device.config = config_;
    } else {
      LoadConfigFile(device, fromPath_);
      if (!Succeeded(device.outcome())) return Failure(console, fromPath_ + ": " + device.status());
      if (const auto madeFor = LooksMadeFor(device.rxImage, device.generation);
          madeFor && !force_) {
        return UsageError(console, fromPath_ + " looks made for a generation " +
                                       GenerationText(*madeFor) +
                                       " beacon (its text or frequencies make no sense for "
                                       "this generation " +
                                       std::to_string(static_cast<int>(device.generation)) +
                                       " beacon); nothing was written; --force writes it anyway");
      }
      std::string error;
      ApplySettings(assignments_, device.config, error);  // checked before
    }
    ApplyAutoStartRule(console, device.config);
    return ReportFit(console, FitImage(device.config, device.generation, noLimit_), truncate_,
                     device.config);
  }

  std::string port_;
  std::string jsonPath_;
  std::string fromPath_;
  std::vector<std::string> assignments_;
  BeaconConfig config_;
  bool noLimit_ = false;
  bool truncate_ = false;
  bool force_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeWriteCommand() { return std::make_unique<WriteCommand>(); }

}  // namespace larkbeam::cli
