// Reading a file a command was given to read: a plan, a report, a JSON or
// configuration file. What is not a file to read is refused with a sentence
// that names it, instead of an exception or a program that waits forever:
// - a folder, a device or a socket;
// - a file that cannot be opened (the system's reason is given);
// - a FIFO or pipe that no program writes to. A FIFO is opened without
//   waiting for a writer; when none holds it open, or it ends before a single
//   byte, it is refused as having no writer. A pipe whose writer is there (a
//   shell's `<(...)`, /dev/stdin from a pipe) is read to its end.
#pragma once

#include <cstddef>
#include <string>

namespace larkbeam {

// At most `limit` bytes of the file at `path` in `bytes`. False with the
// reason in `error`, which starts with the path.
bool ReadInputFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& error);

// Where a text input (JSON) is cut: far beyond any plan or configuration.
inline constexpr std::size_t kMaxTextInput = 16u << 20;

}  // namespace larkbeam
