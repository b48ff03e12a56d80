// What the console knows of the terminal on stderr, for the fleet's
// progress rows. One implementation per platform.
#pragma once

#include <cstddef>

namespace larkbeam::cli {

// True when stderr is a terminal that takes cursor movements.
bool StderrIsTerminal();

// The width of the terminal on stderr in columns: as the terminal reports it,
// else $COLUMNS, else 80.
std::size_t StderrColumns();

}  // namespace larkbeam::cli
