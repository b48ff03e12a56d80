// Shared helpers of the subcommands.
#include "cli/CommandSupport.h"

#include <CLI/CLI.hpp>

#include "cli/Exit.h"
#include "files/TextInput.h"
#include "record/ConfigJson.h"
#include "record/ConfigListing.h"
#include "record/ConfigSetting.h"
#include "record/PrintableText.h"
#include "words/PortWords.h"

namespace larkbeam::cli {
using namespace record;

// Being required, a missing --port is a CLI11 parse error and so a usage exit before Execute runs;
// a bad name is refused at parse time by the same check.
CLI::Option* AddPortOption(CLI::App& command, std::string& port) {
  return command.add_option("-p,--port", port, "Serial port (e.g. /dev/ttyUSB0, COM3)")
      ->required()
      ->check(PortNameCheck());
}

std::function<std::string(const std::string&)> NonEmptyPathCheck() {
  return [](const std::string& path) {
    // A CLI11 check returns an empty string to accept and a message to refuse: "" gets "an empty
    // path names no file", while "out.lb1" passes.
    return path.empty() ? std::string("an empty path names no file") : std::string();
  };
}

std::function<std::string(const std::string&)> PortNameCheck() {
  return [](const std::string& name) { return words::PortNameProblem(name); };
}

// Messages carry paths and names as given: shown escaped, so that none can
// act on the terminal.
int UsageError(Console& console, const std::string& message) {
  console.err << "larkbeam: " << PrintableUtf8(message) << "\n";
  return kExitUsage;
}

// The same line as UsageError; only the exit status differs, so a caller chooses the status by
// which of the two it calls.
int Failure(Console& console, const std::string& message) {
  console.err << "larkbeam: " << PrintableUtf8(message) << "\n";
  return kExitFailed;
}

void PrintRecord(Console& console, const BeaconConfig& config, bool json) {
  console.out << (json ? ConfigToJson(config) : FormatConfigListing(config));
  // Flushing here makes a failed write show in the stream's state at once, which Run tests before
  // it reports success.
  console.out.flush();
}

bool BuildConfig(const std::string& jsonPath, const std::vector<std::string>& assignments,
                 Console& console, BeaconConfig& config, std::string& error) {
  std::string text;
  // Nothing is read for an empty path, and BuildRecord then gets nullopt and starts from the
  // defaults with only the assignments; for "-" the text comes from console.in and messages name
  // it "stdin".
  if (!jsonPath.empty() && !ReadTextInput(jsonPath, console.in, text, error)) return false;
  return BuildRecord(jsonPath.empty() ? std::nullopt : std::optional<std::string_view>(text),
                     jsonPath == "-" ? "stdin" : jsonPath, assignments, config, error);
}

}  // namespace larkbeam::cli
