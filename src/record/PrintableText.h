// Bytes from the beacon or from a file (identification texts, names) made
// safe to show on a terminal or in a report: nothing a terminal would act on.
#pragma once

#include <string>

namespace larkbeam::record {

// Control bytes as \r, \n, \t or \xNN; bytes 0x80..0xFF as U+0080..U+00FF.
std::string Printable(const std::string& bytes);

}  // namespace larkbeam::record
