// Configuration files as bytes: the magic "LB14", the image length 256
// (32-bit little endian) and the 256-byte image, 264 bytes in all. Those bytes
// record no generation; the files this program writes (outside the Windows
// dialog's Save, which keeps the plain format) carry a record of their origin
// after them, which readers of the plain format never read (FileOrigin.h).
// These functions only move bytes: Save and Load of the device sit on top of
// them (device/ConfigFileOnDevice.h), and the command-line tool uses them
// directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/Image.h"
#include "config/Outcome.h"
#include "files/FileOrigin.h"
#include "files/FileReplace.h"

namespace larkbeam {

inline constexpr const char* kDefaultConfigFileName = "config1.lb1";
inline constexpr const char* kConfigFileExtension = "lb1";
static_assert(std::string_view(kDefaultConfigFileName).ends_with(kConfigFileExtension));
inline constexpr std::size_t kConfigFileSize = 8 + kImageSize;

// The most of a file any reader here reads: the image and a record of its origin.
inline constexpr std::size_t kMaxConfigFileRead = kConfigFileSize + kMaxOriginTrailerSize;

// The 264 bytes of a file holding `image`.
std::vector<std::uint8_t> ConfigFileBytes(const Image& image);
// ... followed by the record of where it came from.
std::vector<std::uint8_t> ConfigFileBytes(const Image& image, const FileOrigin& origin);

// Takes the image out of a file's bytes. On failure `failure` says why
// (InvalidFileFormat for a wrong magic or length field, and for bytes that end
// inside the header; FileReadFailed when the image is cut) and `image` is
// untouched. Bytes after the image are ignored.
bool ParseConfigFile(std::span<const std::uint8_t> bytes, Image& image, Outcome& failure);

// True when `bytes` begin with the magic (either letter case): a
// configuration file rather than, say, JSON.
bool LooksLikeConfigFileBytes(std::span<const std::uint8_t> bytes);

// Reads the first kConfigFileSize bytes of `path` (fewer when the file is
// shorter; nothing after them is read). FileOpenFailed when it cannot be
// opened.
bool ReadConfigFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                         Outcome& failure);

// Both steps: the image stored in the file at `path`.
bool ReadConfigFile(const std::string& path, Image& image, Outcome& failure);

// A file's image with the record of its origin, when it has one.
struct ConfigFileContents {
  Image image{};
  OriginReading origin;
};
bool ParseConfigFile(std::span<const std::uint8_t> bytes, ConfigFileContents& contents,
                     Outcome& failure);
bool ReadConfigFile(const std::string& path, ConfigFileContents& contents, Outcome& failure);
// The same, with why a file that cannot be opened could not (InputFile.h's
// reason, which starts with the path) in `reason`.
bool ReadConfigFile(const std::string& path, ConfigFileContents& contents, Outcome& failure,
                    std::string& reason);

// Writes `image` as a configuration file, replacing `path` safely
// (FileReplace.h): every configuration file is written here.
ReplaceResult WriteConfigFile(const std::string& path, const Image& image,
                              ReplaceOptions options = {});
ReplaceResult WriteConfigFile(const std::string& path, const Image& image, FileWriter& writer,
                              ReplaceOptions options = {});
ReplaceResult WriteConfigFile(const std::string& path, const Image& image, const FileOrigin& origin,
                              ReplaceOptions options = {});
ReplaceResult WriteConfigFile(const std::string& path, const Image& image, const FileOrigin& origin,
                              FileWriter& writer, ReplaceOptions options = {});

// How writing a configuration file ended: FileSaved, FileOpenFailed (nothing
// written) or FileWriteFailed (the old file stands).
Outcome SaveOutcome(const ReplaceResult& result);

}  // namespace larkbeam
