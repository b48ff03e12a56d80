// larkbeam encode [CONFIG.json | -] --generation G [--no-limit]
//                 [--set FIELD=VALUE]... [--truncate] --output FILE
// The factory defaults with the JSON's fields and each --set over them,
// encoded in the layout of generation G and saved as a configuration file.
// Bad input is reported before anything is written: a Morse text or tone list
// too long for the layout is refused unless --truncate asks for the cut, and
// each value the layout cannot hold as given gets a warning.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/ImageFit.h"
#include "cli/OfflineDevice.h"
#include "files/ConfigFile.h"

namespace larkbeam::cli {
namespace {

class EncodeCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand(
        "encode", "Write a configuration file from the defaults, a JSON file and --set values");
    sub->add_option("CONFIG", jsonPath_, "JSON configuration; - reads stdin");
    sub->add_option("-g,--generation", generation_, "Beacon generation whose layout applies")
        ->required()
        ->check(CLI::Range(1, 3));
    sub->add_flag("--no-limit", noLimit_,
                  "Store a TX frequency outside 144..148 MHz instead of 146.565");
    sub->add_option("--set", assignments_, "FIELD=VALUE over the JSON (repeatable)");
    sub->add_flag("--truncate", truncate_,
                  "Cut a Morse text or tone list too long for the layout instead of refusing it");
    sub->add_option("-o,--output", outputPath_, "Configuration file to write")->required();
    return sub;
  }

  int Execute(Console& console) override {
    OfflineDevice offline;
    std::string error;
    if (!BuildConfig(jsonPath_, assignments_, console, offline.device.config, error))
      return UsageError(console, error);
    ApplyAutoStartRule(console, offline.device.config);
    offline.device.noLimit = noLimit_;
    offline.device.generation = static_cast<DeviceGeneration>(generation_);
    if (const int status =
            ReportFit(console, FitImage(offline.device.config, offline.device.generation, noLimit_),
                      truncate_, offline.device.config);
        status != kExitOk)
      return status;
    SaveConfigFile(offline.device, outputPath_);
    if (!Succeeded(offline.device.outcome()))
      return Failure(console, outputPath_ + ": " + offline.device.status());
    return kExitOk;
  }

 private:
  std::string jsonPath_;
  int generation_ = 0;
  bool noLimit_ = false;
  bool truncate_ = false;
  std::vector<std::string> assignments_;
  std::string outputPath_;
};

}  // namespace

std::unique_ptr<Command> MakeEncodeCommand() { return std::make_unique<EncodeCommand>(); }

}  // namespace larkbeam::cli
