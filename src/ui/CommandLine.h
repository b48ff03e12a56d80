// The program's one command-line switch, "/NOLIMIT". The test works on the
// whole process command line: the program name is skipped the way the
// start-up code of a Windows program skips it, and the rest must equal the
// switch as a whole, in any letter case.
#pragma once

#include <string_view>

namespace larkbeam::ui {

inline constexpr std::string_view kNoLimitSwitch = "/NOLIMIT";

// Tells whether a byte starts a double-byte character in the active code
// page; nullptr for a single-byte code page.
using LeadBytePredicate = bool (*)(unsigned char);

// The command tail: after the program name (which ends at the first code 1..32
// outside double quotes; each quote toggles quoting; a lead byte takes its
// trail byte along) and after every code 1..32 that follows it. Trailing
// blanks stay. The line ends at the end of the view or at a NUL.
std::string_view CommandTail(std::string_view commandLine, LeadBytePredicate isLeadByte = nullptr);

// True only when the whole tail is "/NOLIMIT", ignoring letter case.
bool IsNoLimitTail(std::string_view tail);

bool IsNoLimitCommandLine(std::string_view commandLine, LeadBytePredicate isLeadByte = nullptr);

}  // namespace larkbeam::ui
