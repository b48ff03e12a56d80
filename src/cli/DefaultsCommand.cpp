// larkbeam defaults [--json]: the factory defaults of the record.
#include <CLI/CLI.hpp>

#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Exit.h"

namespace larkbeam::cli {
namespace {

class DefaultsCommand final : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    CLI::App* sub = app.add_subcommand("defaults", "Print the factory defaults");
    sub->add_flag("--json", json_, "Print as JSON");
    return sub;
  }

  int Execute(Console& console) override {
    // A default-constructed BeaconConfig is the factory record. Nothing is read, so this command
    // has no failure of its own and returns kExitOk.
    PrintRecord(console, BeaconConfig{}, json_);
    return kExitOk;
  }

 private:
  // CLI11 sets this during parsing when --json is given, before Execute reads it.
  bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeDefaultsCommand() { return std::make_unique<DefaultsCommand>(); }

}  // namespace larkbeam::cli
