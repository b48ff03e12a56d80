// larkbeam read --port PORT [--output FILE] [--json]: identifies the beacon,
// reads its configuration and prints the record. --output keeps the image
// exactly as the beacon sent it in a configuration file, with the record of
// its origin (generation, identification text); re-encoding the record
// instead could change bytes the decoder does not carry.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleRun.h"
#include "cli/Exit.h"
#include "cli/ImageFiles.h"
#include "device/ConfigFileOnDevice.h"
#include "files/FileReplace.h"
#include "words/ReadWords.h"

namespace larkbeam::cli {
namespace {

class ReadCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand("read", "Read the configuration of the beacon");
    AddPortOption(*sub, port_);
    sub->add_option("-o,--output", outputPath_,
                    "Also save the image as read in a configuration file")
        ->check(NonEmptyPathCheck());
    sub->add_flag("--json", json_, "Print as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    // A place the image can never be saved is found before the port opens.
    if (std::string error; !outputPath_.empty() && !CanReplace(outputPath_, error))
      return UsageError(console, "--output: " + error + "; nothing was read");
    BeaconLink link(port_);
    if (const int status = RunIdentify(link, console, TransferState::IdentifyThenRead);
        status != kExitOk)
      return status;
    BeaconDevice& device = link.device();
    if (const int status = ExitStatusFor(device.outcome()); status != kExitOk) {
      if (const std::string why = words::ReadFailureText(device); !why.empty())
        console.err << "larkbeam: " << why << "\n";
      return status;
    }
    PrintRecord(console, device.config(), json_);
    if (!outputPath_.empty() &&
        !WriteImageFile(console, outputPath_, device.rxImage(), ReceivedOrigin(device)))
      return kExitFailed;
    return kExitOk;
  }

 private:
  std::string port_;
  std::string outputPath_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeReadCommand() { return std::make_unique<ReadCommand>(); }

}  // namespace larkbeam::cli
