// What the page's script needs by number or name, taken from the C++ side
// itself so the two cannot drift apart: the dialog's control ids, the shell's
// command numbers, the virtual beacon's port name, and how a backup is named
// and its time written (the backup store's own rules, as the command line
// uses them).
#pragma once

#include <string>

namespace larkbeam::web {

// {"controls": {"PORT_LIST": 1000, ...}, "commands": {"READ_VERSION": 0, ...},
//  "virtualBeacon": "Virtual beacon"}
std::string PageNamesJson();

// The file name of a backup kept at `seconds` (since 1970, UTC) from `port`,
// of `generation`, holding `morseText`: the backup store's name with its
// extension. A backup kept before the page recorded its port has none.
std::string BackupFileName(double seconds, int generation, const std::string& port,
                           const std::string& morseText);

// "2026-12-12 16:53:07 UTC".
std::string BackupTimeText(double seconds);

}  // namespace larkbeam::web
