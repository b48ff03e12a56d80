// MoveFileOver on POSIX systems: rename(2) replaces the target atomically.
#include <cstdio>

#include "files/FileReplace.h"

namespace larkbeam {

bool MoveFileOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace larkbeam
