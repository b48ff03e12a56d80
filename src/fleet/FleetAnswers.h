// The typed answers the one-port fleet run takes at its two questions, for
// any front end that asks them in text. Only these act; a line that is none
// of them is asked again, so that a typing slip never writes a beacon. Letter
// case and blanks around an answer do not matter, and each letter may be
// written out as its word.
#pragma once

#include <optional>
#include <string_view>

#include "fleet/FleetRun.h"

namespace larkbeam::fleet {

// "Connect NAME to PORT and press Enter (s: skip it, q: stop here)":
// Enter (an empty or blank line) programs, s or skip skips, q or quit stops.
std::optional<ConnectAnswer> ReadConnectAnswer(std::string_view line);

// "The beacon on PORT holds ..., written to NAME in this run. Write NAME
// over it? (y: write; Enter: connect another)": y or yes writes, Enter
// connects another.
std::optional<OverwriteAnswer> ReadOverwriteAnswer(std::string_view line);

}  // namespace larkbeam::fleet
