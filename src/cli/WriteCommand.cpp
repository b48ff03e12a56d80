// larkbeam write --port PORT (CONFIG.json | --from FILE) [--set FIELD=VALUE]...
//                [--no-limit] [--no-backup] [--truncate] [--force] [--json]
// Identifies the beacon to learn its generation and reads its configuration,
// which is kept as a backup (see BackupStore.h) unless --no-backup is given;
// a backup that cannot be kept stops the write. Then builds the record (the JSON
// over the factory defaults, or the file decoded in that generation's layout,
// as Load then Write Config would), applies each --set, then writes, reads
// back and verifies. All input that can be checked without the beacon is
// checked before the port is opened; what depends on the generation (a file
// made for the other layout, a text or tone list that does not fit, values
// the layout cannot hold) after identification, before anything is written.
// Prints the record as the beacon now stores it.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"
#include "cli/Interrupt.h"
#include "cli/OnlineSession.h"
#include "cli/WriteFlow.h"
#include "device/ImagePlausibility.h"
#include "record/ConfigSetting.h"

namespace larkbeam::cli {
using namespace record;
namespace {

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
    sub->add_flag("--no-backup", noBackup_,
                  "Do not read and keep the beacon's configuration before writing");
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
    BeaconConfig config;
    std::string error;
    if (fromPath_.empty()) {
      if (!BuildConfig(jsonPath_, assignments_, console, config, error))
        return UsageError(console, error);
    } else {
      if (!ApplySettings(assignments_, config, error)) return UsageError(console, error);
      // Read before the beacon is touched; decoded once its generation is known.
      if (const int status = ReadImageFile(console, fromPath_, fileImage_); status != kExitOk)
        return status;
    }

    OnlineSession session(console, port_);
    if (!session.Ready()) return kExitFailed;
    WriteRequest request;
    request.portName = port_;
    request.backup = !noBackup_;
    request.noLimit = noLimit_;
    request.truncate = truncate_;
    bool refused = false;
    request.build = [&](BeaconDevice& device, std::string& problem) {
      if (fromPath_.empty()) {
        device.config = config;
        return true;
      }
      // As Load then Write Config: the file's image in this beacon's layout.
      if (!Succeeded(device.AcceptImage(fileImage_))) {
        problem = fromPath_ + ": " + device.status();
        return false;
      }
      if (const auto madeFor = LooksMadeFor(device.rxImage, device.generation);
          madeFor && !force_) {
        refused = true;
        problem = fromPath_ + " looks made for a generation " +
                  (*madeFor == DeviceGeneration::Gen1 ? "1" : "2 or 3") +
                  " beacon (its text or frequencies make no sense for this generation " +
                  std::to_string(static_cast<int>(device.generation)) +
                  " beacon); --force writes it anyway";
        return false;
      }
      return ApplySettings(assignments_, device.config, problem);  // checked above
    };
    const WriteOutcome outcome = RunWrite(session, console, request);
    int status = kExitFailed;
    if (outcome.end == WriteEnd::Interrupted) return InterruptExitStatus();
    if (outcome.end == WriteEnd::Refused || (outcome.end == WriteEnd::Stopped && refused))
      return kExitUsage;
    if (outcome.end == WriteEnd::Verified) {
      PrintRecord(console, session.device().config, json_);
      status = kExitOk;
    }
    return session.Interrupted() ? InterruptExitStatus() : status;
  }

 private:
  std::string port_;
  std::string jsonPath_;
  std::string fromPath_;
  std::vector<std::string> assignments_;
  Image fileImage_{};
  bool noLimit_ = false;
  bool noBackup_ = false;
  bool truncate_ = false;
  bool force_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeWriteCommand() { return std::make_unique<WriteCommand>(); }

}  // namespace larkbeam::cli
