// The terminal on stderr on POSIX systems.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "cli/Terminal.h"

namespace larkbeam::cli {

std::size_t StderrColumns() {
  winsize size{};
  // The terminal's own width is used when stderr reports a nonzero one.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = getenv("COLUMNS")) {
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    // $COLUMNS counts only as a whole positive number below 100000: "120" gives 120, while "120x"
    // or "0" fall through to 80.
    if (end != columns && *end == '\0' && value > 0 && value < 100000)
      return static_cast<std::size_t>(value);
  }
  return 80;
}

bool StderrIsTerminal() {
  if (!isatty(STDERR_FILENO)) return false;
  const char* term = getenv("TERM");
  // A missing TERM or "dumb" means no cursor movements.
  return term != nullptr && std::string_view(term) != "dumb";
}

}  // namespace larkbeam::cli
