// Moving a finished file over the one it replaces, in one step, so that a save
// either leaves the new file or the old one, never a mixture. One
// implementation per platform (FileReplacePosix.cpp, FileReplaceWin32.cpp).
#pragma once

#include <string>

namespace larkbeam {

// Renames `from` to `to`, replacing `to` if it exists. False on failure, and
// then both files are as they were.
bool MoveFileOver(const std::string& from, const std::string& to);

}  // namespace larkbeam
