// What the subcommands share: reporting errors with their exit status,
// printing the record, and building a record from defaults, a JSON file and
// --set arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "config/BeaconConfig.h"

namespace CLI {
class Option;
}

namespace larkbeam::cli {

// The required --port option of the online commands; an empty name, or one
// with a control character (a NUL would cut it), is a usage error.
CLI::Option* AddPortOption(CLI::App& command, std::string& port);
// That check of a port name, for other port options.
std::function<std::string(const std::string&)> PortNameCheck();

// A check for path options: an empty path is a usage error (exit 2), not a
// file that cannot be replaced.
std::function<std::string(const std::string&)> NonEmptyPathCheck();

// "larkbeam: <message>" on stderr; returns kExitUsage.
int UsageError(Console& console, const std::string& message);
// "larkbeam: <message>" on stderr; returns kExitFailed.
int Failure(Console& console, const std::string& message);

// The record on stdout, as labelled lines or as JSON.
void PrintRecord(Console& console, const BeaconConfig& config, bool json);

// The record (record/ConfigSetting.h's BuildRecord) from the JSON of
// `jsonPath` (a file, "-" for stdin, empty for none) and the assignments.
bool BuildConfig(const std::string& jsonPath, const std::vector<std::string>& assignments,
                 Console& console, BeaconConfig& config, std::string& error);

}  // namespace larkbeam::cli
