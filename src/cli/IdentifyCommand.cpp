// larkbeam identify --port PORT: sends the identify command and reports the
// beacon's generation and identification text.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/ConsoleRun.h"
#include "cli/Exit.h"
#include "record/FieldValues.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {
using namespace record;
namespace {

// Holds only the port, and each Execute builds a fresh BeaconLink on it, so the command keeps no
// beacon state between runs.
class IdentifyCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand("identify", "Identify the beacon on a serial port");
    AddPortOption(*sub, port_);
    return sub;
  }

  int Execute(Console& console) override {
    BeaconLink link(port_);
    // Any status from RunIdentify other than kExitOk is returned as it stands, and nothing reaches
    // stdout.
    if (const int status = RunIdentify(link, console, TransferState::IdentifyOnly);
        status != kExitOk)
      return status;
    BeaconDevice& device = link.device();
    // A transfer that ran to its end can still leave an outcome that maps to a failing status;
    // then, too, nothing is printed.
    if (const int status = ExitStatusFor(device.outcome()); status != kExitOk) return status;
    // The cast makes the stream print the generation as a number.
    console.out << "Generation: " << static_cast<int>(device.generation()) << "\n"
                << "Version: " << QuotedLatin1(device.versionText()) << "\n";
    console.out.flush();
    return kExitOk;
  }

 private:
  std::string port_;
};

}  // namespace

// Each call hands back a separate, unregistered instance.
std::unique_ptr<Command> MakeIdentifyCommand() { return std::make_unique<IdentifyCommand>(); }

}  // namespace larkbeam::cli
