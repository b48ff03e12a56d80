// The one list of larkbeam's subcommands.
#include "cli/Command.h"

namespace larkbeam::cli {

// Each call builds a fresh command object, and the order here is the order the subcommands are
// registered in, so it is the order of the help text; Run then tests each one's subcommand to find
// the parsed one.
std::vector<std::unique_ptr<Command>> MakeCommands() {
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(MakeDefaultsCommand());
  commands.push_back(MakeShowCommand());
  commands.push_back(MakeEncodeCommand());
  commands.push_back(MakePortsCommand());
  commands.push_back(MakeIdentifyCommand());
  commands.push_back(MakeReadCommand());
  commands.push_back(MakeWriteCommand());
  commands.push_back(MakeBackupsCommand());
  commands.push_back(MakeDiffCommand());
  commands.push_back(MakeFleetCommand());
  return commands;
}

}  // namespace larkbeam::cli
