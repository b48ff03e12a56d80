// Bytes from the beacon or from a file (identification texts, names) made
// safe to show on a terminal or in a report: nothing a terminal would act on.
#pragma once

#include <string>

namespace larkbeam::record {

// Control bytes as \r, \n, \t or \xNN; bytes 0x80..0xFF as U+0080..U+00FF.
std::string Printable(const std::string& bytes);

// UTF-8 text (names, ports, paths) kept as it is, but with every control
// character escaped: C0 and DEL as above, C1 (U+0080..U+009F, which some
// terminals obey as well) as \u0080..\u009F, and bytes that are not UTF-8 as
// \xNN. Nothing in the result moves the cursor or changes the terminal.
std::string PrintableUtf8(const std::string& text);

// True when `text` holds a C0, DEL or C1 control character (as UTF-8).
bool HasControlCharacter(const std::string& text);

}  // namespace larkbeam::record
