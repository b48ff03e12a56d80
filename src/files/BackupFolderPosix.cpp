// Where backups go on Linux and other POSIX systems: the XDG state folder.
#include <cstdlib>
#include <string>

#include "files/BackupStore.h"

namespace larkbeam {

std::string BackupFolder(std::string& error) {
  // A relative XDG_STATE_HOME is to be ignored, as for every XDG variable.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/larkbeam/backups";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/state/larkbeam/backups";
  error = "no folder for backups: neither XDG_STATE_HOME nor HOME is set to an absolute path";
  return {};
}

}  // namespace larkbeam
