// Where backups go on Windows: the user's local application data.
#include <cstdlib>
#include <string>

#include "files/BackupStore.h"

namespace larkbeam {

std::string BackupFolder(std::string& error) {
  const char* local = std::getenv("LOCALAPPDATA");
  if (local != nullptr && local[0] != '\0') return std::string(local) + "\\larkbeam\\backups";
  error = "no folder for backups: LOCALAPPDATA is not set";
  return {};
}

}  // namespace larkbeam
