// MoveFileOver on Windows: the C library's rename refuses an existing target,
// so the replacement is asked of the system directly. Paths are in the ANSI
// code page, as the file dialogs return them.
#include <windows.h>

#include "files/FileReplace.h"

namespace larkbeam {

bool MoveFileOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace larkbeam
