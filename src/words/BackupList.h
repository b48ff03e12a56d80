// The backups kept before each write (files/BackupStore.h) as a list, newest
// first: each with its time, generation, the beacon's Morse text decoded from
// the file in the generation its name records (or why it could not be), its
// port and its path.
#pragma once

#include <string>
#include <vector>

#include "files/BackupStore.h"

namespace larkbeam::words {

// One line a backup, "2026-12-12 16:53:07 UTC  gen 2  "MOE"  ttyUSB0  PATH";
// the port and path (from whoever put the file there) shown escaped, like
// the beacon's text, and "(why)" for a text that could not be read.
std::string BackupListText(const std::vector<BackupEntry>& entries);

// [{"time": ..., "generation": 2, "morseText": "MOE" or null, "port": ...,
//   "path": ...}, ...]
std::string BackupListJson(const std::vector<BackupEntry>& entries);

}  // namespace larkbeam::words
