// Configuration file bytes (see ConfigFile.h).
#include "files/ConfigFile.h"

#include <algorithm>
#include <iterator>

#include "files/InputFile.h"

namespace larkbeam {
namespace {

// Bytes 0 to 3 of every file ConfigFileBytes builds; they are stored and compared in upper case.
constexpr std::uint8_t kMagic[4] = {'L', 'B', '1', '4'};
// Bytes 4 to 7; ParseConfigFile rebuilds this to 256 and requires it to equal kImageSize.
constexpr std::uint8_t kLengthField[4] = {0x00, 0x01, 0x00, 0x00};  // 256, little endian

// Folds only a to z, so 'l' becomes 'L', while '1', '4' and every other byte pass through
// unchanged and must match exactly.
std::uint8_t UpperAscii(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

// The letters of the magic may be in either case; the digits must match.
bool LooksLikeConfigFileBytes(std::span<const std::uint8_t> bytes) {
  // Fewer than four bytes, an empty span included, can never match, and this keeps the loop inside
  // the span.
  if (bytes.size() < std::size(kMagic)) return false;
  for (std::size_t i = 0; i < std::size(kMagic); ++i) {
    if (UpperAscii(bytes[i]) != kMagic[i]) return false;
  }
  return true;
}

// Writes only the 264-byte plain format with no origin record; SaveOutcome turns the result into
// an Outcome.
ReplaceResult WriteConfigFile(const std::string& path, const Image& image, ReplaceOptions options) {
  return ReplaceFileSafely(path, ConfigFileBytes(image), options);
}

ReplaceResult WriteConfigFile(const std::string& path, const Image& image, FileWriter& writer,
                              ReplaceOptions options) {
  return ReplaceFileSafely(path, ConfigFileBytes(image), writer, options);
}

// The origin record is appended after the 264 bytes, so readers capped at kConfigFileSize still
// see a plain file.
ReplaceResult WriteConfigFile(const std::string& path, const Image& image, const FileOrigin& origin,
                              ReplaceOptions options) {
  return ReplaceFileSafely(path, ConfigFileBytes(image, origin), options);
}

ReplaceResult WriteConfigFile(const std::string& path, const Image& image, const FileOrigin& origin,
                              FileWriter& writer, ReplaceOptions options) {
  return ReplaceFileSafely(path, ConfigFileBytes(image, origin), writer, options);
}

// Write, and any failure value not listed, falls through to FileWriteFailed after the switch.
Outcome SaveOutcome(const ReplaceResult& result) {
  switch (result.failure) {
    case ReplaceResult::Failure::None:
      return Outcome::FileSaved;
    case ReplaceResult::Failure::Open:
      return Outcome::FileOpenFailed;
    case ReplaceResult::Failure::Write:
      break;
  }
  return Outcome::FileWriteFailed;
}

std::vector<std::uint8_t> ConfigFileBytes(const Image& image) {
  // Sized up front to 8 plus kImageSize bytes: the magic goes at 0 to 3, the length field at 4 to
  // 7 and the image from 8. Each copy starts where the previous one ended.
  std::vector<std::uint8_t> bytes(kConfigFileSize);
  auto at = std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  at = std::copy(std::begin(kLengthField), std::end(kLengthField), at);
  std::copy(image.begin(), image.end(), at);
  return bytes;
}

std::vector<std::uint8_t> ConfigFileBytes(const Image& image, const FileOrigin& origin) {
  std::vector<std::uint8_t> bytes = ConfigFileBytes(image);
  // OriginTrailer checksums these 264 bytes together with the record, and returns only the bytes
  // that go after them.
  const std::vector<std::uint8_t> trailer = OriginTrailer(bytes, origin);
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return bytes;
}

bool ParseConfigFile(std::span<const std::uint8_t> bytes, ConfigFileContents& contents,
                     Outcome& failure) {
  // The origin is read only once the image parses, and from the same whole span, so a trailer
  // after a bad image is never examined.
  if (!ParseConfigFile(bytes, contents.image, failure)) return false;
  contents.origin = ReadOrigin(bytes);
  return true;
}

bool ReadConfigFile(const std::string& path, ConfigFileContents& contents, Outcome& failure) {
  std::string reason;
  // The reason from ReadInputFile is dropped here; callers that show it use the four-argument
  // overload.
  return ReadConfigFile(path, contents, failure, reason);
}

bool ReadConfigFile(const std::string& path, ConfigFileContents& contents, Outcome& failure,
                    std::string& reason) {
  std::string text;
  // Reads up to kMaxConfigFileRead bytes, enough for the image and the longest origin record, so
  // ReadOrigin can see a trailer. Any read failure counts as FileOpenFailed.
  if (!ReadInputFile(path, kMaxConfigFileRead, text, reason)) {
    failure = Outcome::FileOpenFailed;
    return false;
  }
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return ParseConfigFile(bytes, contents, failure);
}

bool ParseConfigFile(std::span<const std::uint8_t> bytes, Image& image, Outcome& failure) {
  // Only bytes actually present are ever compared: a file that ends inside
  // the header is no configuration file.
  if (bytes.size() < 8 || !LooksLikeConfigFileBytes(bytes)) {
    failure = Outcome::InvalidFileFormat;
    return false;
  }
  // Little endian: the header bytes 00 01 00 00 give 0x00000100, which is 256. The top byte is
  // widened to 32 bits first, because shifting a value of 0x80 or more left by 24 as an int would
  // leave its range.
  const std::uint32_t length =
      bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
  if (length != kImageSize) {
    failure = Outcome::InvalidFileFormat;
    return false;
  }
  // Checked after the length field, so a good header followed by a cut image gives FileReadFailed
  // rather than InvalidFileFormat; `image` is written only past this point.
  if (bytes.size() < kConfigFileSize) {
    failure = Outcome::FileReadFailed;
    return false;
  }
  std::copy_n(bytes.begin() + 8, kImageSize, image.begin());
  return true;
}

bool ReadConfigFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                         Outcome& failure) {
  // A folder, a device or a FIFO with no writer cannot be opened as a file.
  std::string text, error;
  // Caps the read at kConfigFileSize, so this path never reads an origin trailer.
  if (!ReadInputFile(path, kConfigFileSize, text, error)) {
    failure = Outcome::FileOpenFailed;
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

bool ReadConfigFile(const std::string& path, Image& image, Outcome& failure) {
  std::vector<std::uint8_t> bytes;
  // The parse runs only when the read succeeded; whichever step fails sets `failure`.
  return ReadConfigFileBytes(path, bytes, failure) && ParseConfigFile(bytes, image, failure);
}

}  // namespace larkbeam
