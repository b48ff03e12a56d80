// Replacing a file safely: every file the programs write goes through here
// (configuration files, the command-line tool's outputs, the virtual beacon's
// image file, backups).
//
// - A regular file is never written in place: the new contents go to a
//   temporary file created exclusively under a fresh name in the same folder,
//   reach the disk, take the old file's permissions, and are then renamed over
//   the target in one step. A failure at any point leaves the old file exactly
//   as it was and removes the temporary file; a file that exists but may not be
//   written is refused before anything is created. A new file gets the usual
//   permissions (0666 less the umask).
// - A symbolic link is followed: the file it names is replaced, the link stays.
// - Anything that is not a regular file (a device such as /dev/null, a FIFO,
//   /dev/stdout) is written in place and never replaced.
// - A file with several hard links is replaced like any other: the name given
//   gets the new contents and the other names keep the old ones. Writing in
//   place would change them all, but a write that fails part-way would then
//   leave every name with a cut file; keeping the old file whole matters more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "files/FileWriter.h"

namespace larkbeam {

// How a file is written. `ownerOnly`: the new file is readable and writable by
// its owner alone (0600 on Linux, whatever the umask), for files that hold
// secrets such as unlock codes; it replaces the old file's permissions too.
struct ReplaceOptions {
  bool ownerOnly = false;
};

struct ReplaceResult {
  enum class Failure {
    None,
    Open,   // the target cannot be written or created; nothing was written
    Write,  // writing or replacing failed; the old file stands
  };
  Failure failure = Failure::None;
  std::string error;  // why it failed, for the user

  explicit operator bool() const { return failure == Failure::None; }
};

ReplaceResult ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                ReplaceOptions options = {});
// Whether `path` can be replaced at all, checked before any work whose result
// it is to hold: false for a folder, for an existing file the user may not
// write, and for a new file whose folder is missing or may not be written,
// with the reason. Nothing is created or written.
bool CanReplace(const std::string& path, std::string& error);
ReplaceResult ReplaceFileSafely(const std::string& path, std::string_view text);
// The same over a given writer (tests inject faults through it).
ReplaceResult ReplaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                                FileWriter& writer, ReplaceOptions options = {});

// Writes `bytes` to a new file that replaces nothing, for files no one may
// lose (backups): under `nameFor(0)`, or where anything is there already,
// under `nameFor(1)`, `nameFor(2)`, ... (`attempts` names, all in one
// folder). The bytes reach the disk under a temporary name and the file then
// takes its name in one step only where that name is free, so no one sees a
// part-written file, and a file another program made under the name a moment
// before stays as it is. The path, or nothing with the reason in `error`.
std::optional<std::string> WriteNewFile(const std::function<std::string(int)>& nameFor,
                                        int attempts, std::span<const std::uint8_t> bytes,
                                        std::string& error, ReplaceOptions options = {});
std::optional<std::string> WriteNewFile(const std::function<std::string(int)>& nameFor,
                                        int attempts, std::span<const std::uint8_t> bytes,
                                        FileWriter& writer, std::string& error,
                                        ReplaceOptions options = {});

}  // namespace larkbeam
