// Argument parsing with CLI11 and dispatch to the subcommands.
#include "cli/App.h"

#include <CLI/CLI.hpp>
#include <string>
#include <utility>

#include "Version.h"
#include "cli/Exit.h"
#include "config/TruncationNotice.h"

namespace larkbeam::cli {

int RunLarkbeam(int argc, const char* const* argv, Console& console) {
  CLI::App app{
      "Configure Larkbeam beacons: factory defaults, configuration files, and a beacon "
      "on a serial port."};
  app.name("larkbeam");
  app.require_subcommand(1);
  app.fallthrough(false);
  // On Windows CLI11 would take "/name" for an option; paths may begin so.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "larkbeam " LARKBEAM_VERSION_STRING,
                       "Print the version and exit");

  auto commands = MakeCommands();
  std::vector<std::pair<CLI::App*, Command*>> registered;
  for (auto& command : commands) registered.emplace_back(command->Register(app), command.get());

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help is a success on stdout; everything else is a usage error.
    const int code = app.exit(error, console.out, console.err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  // The encoders' notice that the Morse text or the tones had to be cut.
  std::ostream& err = console.err;
  SetTruncationNotice([&err](std::string_view caption, std::string_view message) {
    while (!message.empty() && message.back() == ' ') message.remove_suffix(1);
    err << "larkbeam: warning: " << caption << ": " << message << "\n";
  });

  int status = kExitUsage;
  for (auto& [subcommand, command] : registered) {
    if (subcommand->parsed()) {
      status = command->Execute(console);
      break;
    }
  }
  SetTruncationNotice({});
  console.out.flush();
  return status;
}

}  // namespace larkbeam::cli
