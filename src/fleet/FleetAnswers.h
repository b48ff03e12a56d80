// The typed answers the one-port fleet run takes at its two questions, for
// any front end that asks them in text. Only these act; a line that is none
// of them is asked again, so that a typing slip never writes a beacon. Letter
// case and blanks around an answer do not matter, and each letter may be
// written out as its word.
#pragma once

#include <optional>
#include <string>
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

// The questions themselves, naming the answers above, and what is said of a
// line that is none of them; names and ports as they are to be shown.
std::string ConnectQuestion(const std::string& name, const std::string& port);
std::string ConnectAnswers(const std::string& name);
// "The beacon on PORT holds TEXT, written to NAME in this run": what the
// overwrite question asks about.
std::string FoundProgrammedText(const std::string& port, const std::string& text,
                                const std::string& earlier);
std::string OverwriteQuestion(const std::string& found, const std::string& name);
std::string OverwriteAnswers(const std::string& name);

}  // namespace larkbeam::fleet
