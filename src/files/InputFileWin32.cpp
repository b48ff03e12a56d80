// Reading an input file on Windows (see InputFileSystem.h): no FIFOs to wait on,
// so a folder is the one thing to refuse before the stream opens.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "files/InputFile.h"
#include "files/InputFileSystem.h"

namespace larkbeam {

bool ReadSystemFile(const std::string& path, std::size_t limit, std::string& bytes,
                    std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + " is a folder, not a file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be opened";
    return false;
  }
  char buffer[65536];
  while (bytes.size() < limit && file) {
    const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
    file.read(buffer, static_cast<std::streamsize>(want));
    bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

}  // namespace larkbeam
