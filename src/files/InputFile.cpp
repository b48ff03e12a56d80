// Reading an input file (see InputFile.h): what every system refuses alike,
// then the system's own reading (InputFileSystem.h).
#include "files/InputFile.h"

#include "files/InputFileSystem.h"

namespace larkbeam {

bool ReadInputFile(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& error) {
  bytes.clear();
  // The system would read the path only up to a NUL: another file.
  if (path.find('\0') != std::string::npos) {
    error = path + ": the path holds a NUL byte";
    return false;
  }
  return ReadSystemFile(path, limit, bytes, error);
}

}  // namespace larkbeam
