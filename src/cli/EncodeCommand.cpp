// larkbeam encode [CONFIG.json | -] --generation G [--no-limit]
//                 [--set FIELD=VALUE]... [--truncate] --output FILE
// The factory defaults with the JSON's fields and each --set over them,
// built for generation G as a write would build it and refused or warned of
// as a write is (device/WriteBuild.h), saved as a configuration file that
// records G. An output that is the very file the JSON is read from is refused.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleVoice.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"
#include "device/WriteBuild.h"
#include "device/WritePlan.h"
#include "files/FileReplace.h"
#include "files/FileWriter.h"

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
    sub->add_flag("--no-limit", noLimit_, words::NoLimitText());
    sub->add_option("--set", assignments_, "FIELD=VALUE over the JSON (repeatable)");
    sub->add_flag("--truncate", truncate_,
                  "Cut a Morse text or tone list too long for the layout instead of refusing it");
    sub->add_option("-o,--output", outputPath_, "Configuration file to write")
        ->required()
        ->check(NonEmptyPathCheck());
    return sub;
  }

  int Execute(Console& console) override {
    // Replacing the input would lose it the moment the write succeeds.
    if (!jsonPath_.empty() && IsSameFile(jsonPath_ == "-" ? "/dev/stdin" : jsonPath_, outputPath_))
      return UsageError(console, "encode: " + outputPath_ +
                                     " is the input the configuration is read from; nothing "
                                     "was written");
    std::string error;
    if (!CanReplace(outputPath_, error))
      return UsageError(console, "--output: " + error + "; nothing was written");
    BeaconConfig config;
    if (!BuildConfig(jsonPath_, assignments_, console, config, error))
      return UsageError(console, error);
    // What a write would send, built as the write plan builds it.
    const auto generation = static_cast<DeviceGeneration>(generation_);
    const WriteBuild built = BuildWrite(RecordSource(config), generation, noLimit_, truncate_);
    for (const words::WriteLine& line : words::BuildLines(built, truncate_, ConsoleWriteVoice()))
      console.err << "larkbeam: " << line.text << "\n";
    if (built.refusal != WriteBuild::Refusal::None)
      return UsageError(console, "nothing was written");
    // No beacon was asked: the record names the generation alone.
    return WriteImageFile(console, outputPath_, built.outgoing,
                          FileOrigin{generation, "", noLimit_})
               ? kExitOk
               : kExitFailed;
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
