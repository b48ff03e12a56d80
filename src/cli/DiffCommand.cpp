// larkbeam diff A B [--generation G] [--port PORT]... [--json]
// Compares two configurations field by field. Each side is a configuration
// file (read in its layout as device/FileLayout.h judges it with
// --generation), a JSON configuration over the defaults, or the beacon on a
// --port. Files are taken first, in the order given, then
// the beacons: `diff config.json --port P` compares the JSON (A) with the
// beacon (B). One line per differing field, "name: A -> B"; exit 0 when equal,
// 1 when not, 2 for bad input. Where a configuration file or a beacon takes
// part, a note on stderr says which generation each side was read as.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleRun.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"
#include "cli/Interrupt.h"
#include "device/FileLayout.h"
#include "device/GivenConfig.h"
#include "files/ConfigFile.h"
#include "files/TextInput.h"
#include "record/ConfigDiff.h"
#include "record/ConfigJson.h"
#include "record/ConfigListing.h"
#include "record/PrintableText.h"
#include "words/FitWords.h"
#include "words/ReadWords.h"

namespace larkbeam::cli {
using namespace record;
namespace {

struct Side : GivenConfig {
  std::string name;                                      // the path or the port, for messages
  DeviceGeneration generation = DeviceGeneration::None;  // of a file's layout or a beacon
  bool isBeacon = false;
};

class DiffCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand(
        "diff", "Compare two configurations: files, JSON configurations or beacons");
    sub->add_option("A B", paths_,
                    "Configuration files (.lb1) or JSON configurations; - reads stdin")
        ->expected(0, 2);
    sub->add_option("-p,--port", ports_, "A beacon on this serial port (repeatable)")
        ->allow_extra_args(false)
        ->check(PortNameCheck());
    sub->add_option("-g,--generation", generation_,
                    "Layout of the configuration files (default: the beacon's)")
        ->check(CLI::Range(1, 3));
    sub->add_flag("--json", json_, "Print the differences as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    if (paths_.size() + ports_.size() != 2)
      return UsageError(console, "diff: give two configurations (files and --port beacons)");
    std::vector<Side> sides;
    // Files first, so that bad input is reported before a port is opened.
    for (const std::string& path : paths_) {
      Side side;
      side.name = path;
      std::string error;
      if (!LoadFileSide(path, console, side, error)) return UsageError(console, error);
      sides.push_back(std::move(side));
    }
    for (const std::string& port : ports_) {
      Side side;
      side.name = port;
      const int status = ReadBeacon(console, port, side);
      if (status != kExitOk) return status;
      sides.push_back(std::move(side));
    }
    for (Side& side : sides) {
      if (!side.isImageFile) continue;
      FileGeneration judged;
      if (const int status =
              ResolveFileGeneration(console, side.name, side.file, generation_, true,
                                    "give --generation 1, 2 or 3 to say which it is", judged);
          status != kExitOk)
        return status;
      side.generation = judged.generation;
      side.config = judged.Reading().config;
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const Side& side = sides[i];
      const std::string label =
          std::string(i == 0 ? "A" : "B") + " (" + PrintableUtf8(side.name) + ")";
      if (side.isImageFile)
        console.err << "larkbeam: " << label << ": read in the generation "
                    << static_cast<int>(side.generation) << " layout\n";
      else if (side.isBeacon)
        console.err << "larkbeam: " << label << ": " << words::BeaconOf(side.generation) << "\n";
    }
    const auto differing =
        DifferingFields(sides[0].config, sides[1].config, sides[0].generation, sides[1].generation);
    console.out << (json_ ? DifferencesToJson(differing, sides[0].config, sides[1].config)
                          : FormatDifferences(differing, sides[0].config, sides[1].config));
    console.out.flush();
    return differing.empty() ? kExitOk : kExitFailed;
  }

 private:
  bool LoadFileSide(const std::string& path, Console& console, Side& side, std::string& error) {
    std::string text, problem;
    if (!ReadTextInput(path, console.in, text, error)) return false;
    if (ReadGivenConfig(text, side, problem)) return true;
    error = (path == "-" && !side.isImageFile ? std::string("stdin") : path) + ": " + problem;
    return false;
  }

  int ReadBeacon(Console& console, const std::string& port, Side& side) {
    BeaconLink link(port);
    if (!LinkReady(link, console)) return kExitFailed;
    const int status = RunIdentify(link, console, TransferState::IdentifyThenRead);
    if (status != kExitOk && InterruptRequested()) return status;
    BeaconDevice& device = link.device();
    if (status != kExitOk || device.outcome() != Outcome::ReadOk) {
      const std::string why = words::ReadFailureText(device);
      console.err << "larkbeam: " << PrintableUtf8(port)
                  << ": the beacon's configuration could not be read" << (why.empty() ? "" : ": ")
                  << why << "\n";
      return kExitUsage;
    }
    side.config = device.config();
    side.generation = device.generation();
    side.isBeacon = true;
    return kExitOk;
  }

  std::vector<std::string> paths_;
  std::vector<std::string> ports_;
  int generation_ = 0;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace larkbeam::cli
