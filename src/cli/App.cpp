// Argument parsing with CLI11 and dispatch to the subcommands.
#include "cli/App.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <sstream>
#include <string>
#include <utility>

#include "Version.h"
#include "cli/Exit.h"
#include "cli/Interrupt.h"
#include "record/PrintableText.h"

namespace larkbeam::cli {

namespace {

int Run(int argc, const char* const* argv, Console& console) {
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
    // Help is a success on stdout; everything else is a usage error. A
    // message may quote the arguments as given: escaped, line by line.
    std::ostringstream message;
    const int code = app.exit(error, console.out, message);
    std::istringstream lines(message.str());
    for (std::string line; std::getline(lines, line);)
      console.err << record::PrintableUtf8(line) << "\n";
    return code == 0 ? kExitOk : kExitUsage;
  }

  int status = kExitUsage;
  for (auto& [subcommand, command] : registered) {
    if (subcommand->parsed()) {
      status = command->Execute(console);
      break;
    }
  }
  console.out.flush();
  // Output that went nowhere (a closed pipe, a full disk) is a failure even
  // when the work itself succeeded.
  if (status == kExitOk && InterruptRequested()) status = InterruptExitStatus();
  if (status == kExitOk && (console.out.fail() || console.err.fail())) status = kExitFailed;
  return status;
}

}  // namespace

int RunLarkbeam(int argc, const char* const* argv, Console& console) {
  // The last resort: whatever a command failed to catch is told, not an abort.
  try {
    return Run(argc, argv, console);
  } catch (const std::exception& error) {
    console.err << "larkbeam: stopped by an unexpected error: "
                << record::PrintableUtf8(error.what()) << "\n";
  } catch (...) {
    console.err << "larkbeam: stopped by an unexpected error\n";
  }
  console.err.flush();
  return kExitFailed;
}

}  // namespace larkbeam::cli
