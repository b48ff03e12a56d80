// larkbeam write --port PORT (CONFIG.json | --from FILE [--generation G])
//                [--set FIELD=VALUE]... [--no-limit] [--no-backup] [--truncate]
//                [--force] [--json]
// Runs the write plan (device/WritePlan.h, which says what a write does) with
// the JSON over the factory defaults and each --set, or a configuration
// file's image with only the bytes a --set changes (its layout judged by
// device/FileLayout.h). All input that can be checked without the beacon is
// checked before the port is opened, the rest after identification, before
// anything is written. Prints the record as the beacon now stores it.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleRun.h"
#include "cli/ConsoleVoice.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"
#include "cli/Interrupt.h"
#include "files/BackupStore.h"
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
    CLI::Option* from = sub->add_option(
        "--from", fromPath_,
        "Configuration file (.lb1) to write, e.g. a backup: sent byte for byte to a beacon of "
        "the generation it was made for; a --set on top changes only that field's bytes");
    json->excludes(from);
    sub->add_option("-g,--generation", generation_,
                    "The generation a --from file without a record of it was made for")
        ->check(CLI::Range(1, 3))
        ->needs(from);
    sub->add_option("--set", assignments_, "FIELD=VALUE over the configuration (repeatable)");
    sub->add_flag("--no-limit", noLimit_, words::NoLimitText());
    sub->add_flag("--no-backup", noBackup_,
                  "Do not read and keep the beacon's configuration before writing");
    sub->add_flag("--truncate", truncate_,
                  "Cut a Morse text or tone list too long for the beacon instead of refusing it");
    sub->add_flag("--force", force_,
                  "Write a --from file's bytes as they are, even to a beacon of another layout "
                  "(never reported as holding what the file asks unless it does)");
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
      // Read and judged before the beacon is touched.
      if (const int status = ReadImageFile(console, fromPath_, file_); status != kExitOk)
        return status;
      const std::string howToSay =
          "give --generation 1, 2 or 3 to say which it is (--force writes its bytes as they "
          "are); nothing was written";
      if (const int status = ResolveFileGeneration(console, fromPath_, file_, generation_, false,
                                                   howToSay, fileGeneration_);
          status != kExitOk && !(force_ && fileGeneration_.basis == FileGeneration::Basis::Unknown))
        return status;
      // The --set values over what the file holds, checked before the port opens.
      if (fileGeneration_.Known()) {
        BeaconConfig fileRecord = fileGeneration_.Reading().config;
        if (!ApplySettings(assignments_, fileRecord, error)) return UsageError(console, error);
      }
    }

    // A backup folder that can never hold the backup is found before the port opens.
    if (const UsableFolder backups = noBackup_ ? UsableFolder{} : UsableBackupFolder();
        backups.named && backups.folder.empty())
      return UsageError(console,
                        words::NothingWrittenWithoutBackup(backups.error, ConsoleWriteVoice()));

    BeaconLink link(port_);
    if (!LinkReady(link, console)) return kExitFailed;
    InstallInterruptHandlers();
    WriteRequest request;
    request.portName = port_;
    request.backup = !noBackup_;
    request.noLimit = noLimit_;
    request.truncate = truncate_;
    if (fromPath_.empty()) {
      request.source = RecordSource(config);
    } else {
      // As Load then Write Config: the file's image, read in its own layout,
      // sent as it is unless a --set changes it (checked above).
      const auto layout = fileGeneration_.Known()
                              ? std::optional<DeviceGeneration>(fileGeneration_.generation)
                              : std::nullopt;
      request.source = FileSource(file_.image, layout, force_,
                                  [&](DeviceGeneration, BeaconConfig& built, std::string& problem) {
                                    return ApplySettings(assignments_, built, problem);
                                  });
    }
    const WriteResult result = RunWritePlan(link, console, request, {ConsoleWriteVoice(fromPath_)});
    if (result.stop == StopReason::Interrupted) return InterruptExitStatus();
    if (result.refusal == Refusal::DoesNotFit ||
        result.refusal == Refusal::MadeForOtherGeneration || result.refusal == Refusal::NotBuilt)
      return kExitUsage;
    int status = kExitFailed;
    if (result.end == WriteEnd::Verified) {
      PrintRecord(console, link.device().config(), json_);
      status = kExitOk;
    }
    return InterruptRequested() ? InterruptExitStatus() : status;
  }

 private:
  std::string port_;
  std::string jsonPath_;
  std::string fromPath_;
  std::vector<std::string> assignments_;
  ConfigFileContents file_;
  FileGeneration fileGeneration_;
  int generation_ = 0;
  bool noLimit_ = false;
  bool noBackup_ = false;
  bool truncate_ = false;
  bool force_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeWriteCommand() { return std::make_unique<WriteCommand>(); }

}  // namespace larkbeam::cli
