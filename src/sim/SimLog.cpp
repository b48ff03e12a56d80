// Writing the traffic log, one flushed line per byte or event.
#include "sim/SimLog.h"

#include <cerrno>
#include <cstring>

namespace larkbeam::sim {

SimLog::~SimLog() {
  if (file_) std::fclose(file_);
}

bool SimLog::Open(const std::string& path, std::string& error) {
  // Mode "w" truncates any existing file at this path.
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write log " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fputs("# larkbeam-sim traffic log: <ms since start> <in|out|lost|note> <hex byte|text>\n",
             file_);
  // The header is flushed at once, like every later line, so a reader sees it before the first
  // event.
  std::fflush(file_);
  return true;
}

double SimLog::Ms(Clock::time_point when) const {
  // Fractional milliseconds keep microsecond detail for the %.3f format. For example, 1500 µs
  // after start is printed as "1.500".
  return std::chrono::duration<double, std::milli>(when - start_).count();
}

void SimLog::Byte(Clock::time_point when, std::string_view kind, std::uint8_t value) {
  if (!file_) return;
  // %.*s is used because a string_view need not be NUL-terminated. A sent line feed 12.3456 ms
  // after start logs "12.346 out 0A".
  std::fprintf(file_, "%.3f %.*s %02X\n", Ms(when), static_cast<int>(kind.size()), kind.data(),
               value);
  std::fflush(file_);
}

void SimLog::Note(Clock::time_point when, std::string_view text) {
  if (!file_) return;
  std::fprintf(file_, "%.3f note %.*s\n", Ms(when), static_cast<int>(text.size()), text.data());
  std::fflush(file_);
}

}  // namespace larkbeam::sim
