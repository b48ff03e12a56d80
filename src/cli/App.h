// The larkbeam command line: parses the arguments, runs the chosen subcommand
// and turns every outcome into an exit status.
#pragma once

#include "cli/Command.h"

namespace larkbeam::cli {

int RunLarkbeam(int argc, const char* const* argv, Console& console);

}  // namespace larkbeam::cli
