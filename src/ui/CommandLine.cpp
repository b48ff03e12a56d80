// Command tail and the "/NOLIMIT" switch.
#include "ui/CommandLine.h"

namespace larkbeam::ui {
namespace {

// Codes 1..32 are the control characters and space. NUL never reaches this test because the line
// is cut at the first NUL.
bool IsSeparator(unsigned char c) { return c >= 1 && c <= 32; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view CommandTail(std::string_view commandLine, LeadBytePredicate isLeadByte) {
  if (const auto nul = commandLine.find('\0'); nul != std::string_view::npos)
    commandLine = commandLine.substr(0, nul);

  std::size_t i = 0;
  bool quoted = false;
  while (i < commandLine.size()) {
    const auto c = static_cast<unsigned char>(commandLine[i]);
    if (!quoted && IsSeparator(c)) break;
    // Quotes toggle quoting and stay part of the name. For example, "\"C:\My App\x.exe\" /nolimit"
    // gives the tail "/nolimit".
    if (c == '"') quoted = !quoted;
    // A trail byte can look like a quote or a blank; it belongs to its lead.
    if (isLeadByte && isLeadByte(c) && i + 1 < commandLine.size()) ++i;
    ++i;
  }
  while (i < commandLine.size() && IsSeparator(static_cast<unsigned char>(commandLine[i]))) ++i;
  return commandLine.substr(i);
}

bool IsNoLimitTail(std::string_view tail) {
  // The length is checked first. Only ASCII letters are upper-cased, so any other byte must match
  // exactly.
  if (tail.size() != kNoLimitSwitch.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (AsciiUpper(tail[i]) != kNoLimitSwitch[i]) return false;
  }
  return true;
}

bool IsNoLimitCommandLine(std::string_view commandLine, LeadBytePredicate isLeadByte) {
  return IsNoLimitTail(CommandTail(commandLine, isLeadByte));
}

}  // namespace larkbeam::ui
