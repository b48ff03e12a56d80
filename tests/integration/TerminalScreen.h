// What a terminal shows after the bytes a program drew on it: enough of a
// terminal for the tool's own drawing (text, carriage return, line feed as
// the terminal's output processing makes it, cursor up and down, erase line,
// erase to the end of the screen). The screen has no bottom: lines scrolled
// away stay, as in a terminal's scrollback.
#pragma once

#include <string>
#include <vector>

namespace larkbeam::test {

inline std::vector<std::string> TerminalScreen(const std::string& drawn) {
  std::vector<std::string> lines(1);
  std::size_t row = 0, column = 0;
  for (std::size_t at = 0; at < drawn.size(); ++at) {
    const char c = drawn[at];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {  // with the usual output processing: CR LF
      column = 0;
      if (++row == lines.size()) lines.emplace_back();
    } else if (c == '\x1b' && at + 1 < drawn.size() && drawn[at + 1] == '[') {
      std::size_t end = at + 2;
      int count = 0;
      while (end < drawn.size() && drawn[end] >= '0' && drawn[end] <= '9')
        count = count * 10 + (drawn[end++] - '0');
      if (end >= drawn.size()) break;
      const char command = drawn[end];
      if (command == 'A') {
        row = row >= static_cast<std::size_t>(count) ? row - count : 0;
      } else if (command == 'B') {
        row += count;
        while (row >= lines.size()) lines.emplace_back();
      } else if (command == 'K') {
        lines[row].clear();
      } else if (command == 'J') {
        lines[row].resize(std::min(lines[row].size(), column));
        lines.resize(row + 1);
      }
      at = end;
    } else {
      std::string& line = lines[row];
      if (line.size() < column) line.resize(column, ' ');
      if (column < line.size()) {
        line[column] = c;
      } else {
        line += c;
      }
      ++column;
    }
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace larkbeam::test
