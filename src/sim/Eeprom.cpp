// Factory image and the image file.
#include "sim/Eeprom.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "files/FileReplace.h"

namespace larkbeam::sim {

Image FactoryImage(int generation) {
  BeaconConfig config;
  Image image{};
  // The factory image is what the beacon's maker stored: never limited, never cut.
  if (generation == 1)
    EncodeGen1Image(config, true, image);
  else
    EncodeGen2Image(config, true, image);
  return image;
}

LoadResult LoadImageFile(const std::string& path, Image& image, std::string& error) {
  std::error_code code;
  const auto status = std::filesystem::status(path, code);
  if (status.type() == std::filesystem::file_type::not_found) return LoadResult::Missing;
  // A folder, FIFO or device is no image (and reading a folder would throw).
  if (!code && status.type() != std::filesystem::file_type::regular) {
    error = path + " is not a regular file";
    return LoadResult::Invalid;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return LoadResult::Invalid;
  }
  // One byte more than an image, to tell a longer file from an image.
  std::vector<char> bytes(image.size() + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    error = "cannot read " + path;
    return LoadResult::Invalid;
  }
  const auto count = static_cast<std::size_t>(in.gcount());
  if (count != image.size()) {
    const std::string held = count > image.size() ? "more" : std::to_string(count);
    error = path + " holds " + held + " bytes, not an image of " + std::to_string(image.size());
    return LoadResult::Invalid;
  }
  std::memcpy(image.data(), bytes.data(), image.size());
  return LoadResult::Loaded;
}

bool SaveImageFile(const std::string& path, const Image& image, std::string& error) {
  const ReplaceResult result = ReplaceFileSafely(path, image);
  if (!result) error = result.error;
  return static_cast<bool>(result);
}

}  // namespace larkbeam::sim
