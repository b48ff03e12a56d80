// Writing and reading configuration files (see ConfigFile.h).
#include "files/ConfigFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "files/FileReplace.h"

namespace larkbeam {
namespace {

constexpr std::uint8_t kMagic[4] = {'L', 'B', '1', '4'};
constexpr std::uint8_t kLengthField[4] = {0x00, 0x01, 0x00, 0x00};  // 256, little endian

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint8_t UpperAscii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

bool MagicMatches(const std::uint8_t (&bytes)[4]) {
  for (int i = 0; i < 4; ++i) {
    if (UpperAscii(bytes[i]) != kMagic[i]) return false;
  }
  return true;
}

// Saving replaces the file wholesale, so a target that exists but may not be
// written (a read-only file, one locked by another program) must stop the save
// here: moving a new file over it would otherwise succeed on some systems.
bool TargetRefusesWriting(const std::string& path) {
  errno = 0;
  File probe(std::fopen(path.c_str(), "r+b"));  // opens without truncating
  if (probe) return false;
  return errno != ENOENT;
}

bool WriteAll(FileWriter& writer, const std::uint8_t* bytes, std::size_t count) {
  return writer.Write(bytes, count) == count;
}

}  // namespace

void SaveConfigFile(BeaconDevice& device, const std::string& path) {
  StdioFileWriter writer;
  SaveConfigFile(device, path, writer);
}

void SaveConfigFile(BeaconDevice& device, const std::string& path, FileWriter& writer) {
  // The file records no layout, so without a generation nothing sensible can
  // be written; an all-zero image would only be mistaken for a configuration.
  if (device.EncodeOutgoing() == EncodeResult::NoLayout) {
    device.Report(Outcome::ReadVersionFirst);
    return;
  }
  // A cut text or tone list has been reported by the encoder; the cut image is saved.

  const std::string temporary = path + kSaveTemporarySuffix;
  if (TargetRefusesWriting(path) || !writer.Open(temporary)) {
    device.Report(Outcome::FileOpenFailed);
    return;
  }
  const bool written = WriteAll(writer, kMagic, sizeof kMagic) &&
                       WriteAll(writer, kLengthField, sizeof kLengthField) &&
                       WriteAll(writer, device.txImage.data(), device.txImage.size());
  const bool closed = writer.Close();
  if (!written || !closed || !MoveFileOver(temporary, path)) {
    std::remove(temporary.c_str());
    device.Report(Outcome::FileWriteFailed);
    return;
  }
  device.Report(Outcome::FileSaved);
}

void LoadConfigFile(BeaconDevice& device, const std::string& path) {
  // Decoding needs a layout; reading the file first would only disturb the
  // received image, which may belong to a transfer under way.
  if (device.generation == DeviceGeneration::None) {
    device.Report(Outcome::ReadVersionFirst);
    return;
  }

  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    device.Report(Outcome::FileOpenFailed);
    return;
  }

  // A file that ends inside the header is no configuration file; only bytes
  // actually read are ever compared.
  std::uint8_t magic[4];
  std::uint8_t length[4];
  if (std::fread(magic, 1, sizeof magic, file.get()) != sizeof magic || !MagicMatches(magic) ||
      std::fread(length, 1, sizeof length, file.get()) != sizeof length) {
    device.Report(Outcome::InvalidFileFormat);
    return;
  }
  const std::uint32_t imageLength = length[0] | (length[1] << 8) | (length[2] << 16) |
                                    (static_cast<std::uint32_t>(length[3]) << 24);
  if (imageLength != kImageSize) {
    device.Report(Outcome::InvalidFileFormat);
    return;
  }

  // Read aside so that a short file leaves the received image untouched.
  Image image{};
  if (std::fread(image.data(), 1, image.size(), file.get()) != image.size()) {
    device.Report(Outcome::FileReadFailed);
    return;
  }
  file.reset();

  device.AcceptImage(image);
  device.Report(Outcome::FileLoaded);  // replaces the decoder's outcome
}

}  // namespace larkbeam
