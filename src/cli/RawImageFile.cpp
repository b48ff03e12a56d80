// A configuration file of raw image bytes, written like the core's writer
// writes one: to a temporary file first, then moved over the target.
#include "cli/RawImageFile.h"

#include <cstdio>

#include "files/FileReplace.h"
#include "files/FileWriter.h"

namespace larkbeam::cli {

Outcome SaveRawImageFile(const Image& image, const std::string& path) {
  static constexpr std::uint8_t kHeader[8] = {'L', 'B', '1', '4', 0x00, 0x01, 0x00, 0x00};
  const std::string temporary = path + ".part";
  StdioFileWriter writer;
  if (!writer.Open(temporary)) return Outcome::FileOpenFailed;
  const bool written = writer.Write(kHeader, sizeof kHeader) == sizeof kHeader &&
                       writer.Write(image.data(), image.size()) == image.size();
  const bool closed = writer.Close();
  if (!written || !closed || !MoveFileOver(temporary, path)) {
    std::remove(temporary.c_str());
    return Outcome::FileWriteFailed;
  }
  return Outcome::FileSaved;
}

}  // namespace larkbeam::cli
