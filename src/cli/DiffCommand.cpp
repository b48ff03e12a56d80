// larkbeam diff A B [--generation G] [--port PORT]... [--json]
// Compares two configurations field by field. Each side is a configuration
// file (decoded in the layout of --generation, or of the beacon's generation
// when the other side is a beacon), a JSON configuration over the defaults,
// or the beacon on a --port. Files are taken first, in the order given, then
// the beacons: `diff config.json --port P` compares the JSON (A) with the
// beacon (B). One line per differing field, "name: A -> B"; exit 0 when equal,
// 1 when not, 2 for bad input.
#include <CLI/CLI.hpp>
#include <fstream>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"
#include "cli/Interrupt.h"
#include "cli/OnlineSession.h"
#include "files/ConfigFileImage.h"
#include "record/ConfigDiff.h"
#include "record/ConfigJson.h"
#include "record/ConfigListing.h"

namespace larkbeam::cli {
using namespace record;
namespace {

struct Side {
  std::string name;  // the path or the port, for messages
  BeaconConfig config;
  DeviceGeneration generation = DeviceGeneration::None;  // of a file's layout or a beacon
  bool isConfigFile = false;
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
        ->allow_extra_args(false);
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
    // A configuration file without --generation takes the beacon's layout.
    DeviceGeneration layout = static_cast<DeviceGeneration>(generation_);
    for (const Side& side : sides)
      if (generation_ == 0 && !side.isConfigFile && side.generation != DeviceGeneration::None)
        layout = side.generation;
    for (Side& side : sides) {
      if (!side.isConfigFile) continue;
      if (layout == DeviceGeneration::None)
        return UsageError(console,
                          side.name + " is a configuration file: give --generation (1, 2 or 3)");
      std::string status;
      if (!DecodeConfigFile(side.name, layout, side.config, status))
        return Failure(console, side.name + ": " + status);
      side.generation = layout;
    }
    const bool firstGenerationOnly = sides[0].generation == DeviceGeneration::Gen1 ||
                                     sides[1].generation == DeviceGeneration::Gen1;
    const auto differing = DifferingFields(sides[0].config, sides[1].config, firstGenerationOnly);
    Print(console, differing, sides[0].config, sides[1].config);
    return differing.empty() ? kExitOk : kExitFailed;
  }

 private:
  bool LoadFileSide(const std::string& path, Console& console, Side& side, std::string& error) {
    if (path != "-" && LooksLikeConfigFile(path)) {
      side.isConfigFile = true;
      // The format is checked now; the decode follows once the layout is known.
      std::string status;
      BeaconConfig trial;
      if (!DecodeConfigFile(path, DeviceGeneration::Gen2, trial, status)) {
        error = path + ": " + status;
        return false;
      }
      return true;
    }
    return BuildConfig(path, {}, console, side.config, error);
  }

  int ReadBeacon(Console& console, const std::string& port, Side& side) {
    OnlineSession session(console, port);
    if (!session.Ready()) return kExitFailed;
    const TransferEnd end = session.Identify(TransferState::IdentifyThenRead);
    if (end == TransferEnd::Interrupted) return InterruptExitStatus();
    BeaconDevice& device = session.device();
    if (end != TransferEnd::Finished || device.outcome() != Outcome::ReadOk) {
      console.err << "larkbeam: " << port << ": the beacon's configuration could not be read\n";
      return kExitUsage;
    }
    side.config = device.config;
    side.generation = device.generation;
    return kExitOk;
  }

  void Print(Console& console, const std::vector<const Field*>& differing, const BeaconConfig& a,
             const BeaconConfig& b) {
    if (json_) {
      std::string out = std::string("{\"equal\": ") + (differing.empty() ? "true" : "false") +
                        ", \"differences\": [";
      for (std::size_t i = 0; i < differing.size(); ++i) {
        const Field& field = *differing[i];
        out += (i ? ",\n  " : "\n  ");
        out += "{\"field\": \"" + std::string(field.name) + "\", \"a\": " + FieldToJson(field, a) +
               ", \"b\": " + FieldToJson(field, b) + "}";
      }
      out += differing.empty() ? "]}\n" : "\n]}\n";
      console.out << out;
    } else {
      for (const Field* field : differing)
        console.out << field->name << ": " << FormatFieldValue(*field, a) << " -> "
                    << FormatFieldValue(*field, b) << "\n";
    }
    console.out.flush();
  }

  std::vector<std::string> paths_;
  std::vector<std::string> ports_;
  int generation_ = 0;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace larkbeam::cli
