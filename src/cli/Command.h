// One subcommand of larkbeam: it adds itself and its options to the argument
// parser, and runs once the arguments have been parsed. The commands are
// registered in one list (CommandList.cpp).
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace CLI {
class App;
}

namespace larkbeam::cli {

// Where a command reads and writes: the record and results go to `out`,
// status texts, warnings and errors to `err`.
struct Console {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
};

class Command {
 public:
  virtual ~Command() = default;
  // Adds the subcommand with its options to `app` and returns it.
  virtual CLI::App* Register(CLI::App& app) = 0;
  // Runs the command; returns the exit status (cli/Exit.h).
  virtual int Execute(Console& console) = 0;
};

// Every subcommand, in the order of the help text.
std::vector<std::unique_ptr<Command>> MakeCommands();

std::unique_ptr<Command> MakeDefaultsCommand();
std::unique_ptr<Command> MakeShowCommand();
std::unique_ptr<Command> MakeEncodeCommand();
std::unique_ptr<Command> MakePortsCommand();
std::unique_ptr<Command> MakeIdentifyCommand();
std::unique_ptr<Command> MakeReadCommand();
std::unique_ptr<Command> MakeWriteCommand();
std::unique_ptr<Command> MakeBackupsCommand();
std::unique_ptr<Command> MakeDiffCommand();
std::unique_ptr<Command> MakeFleetCommand();

}  // namespace larkbeam::cli
