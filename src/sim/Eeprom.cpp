// Factory image and the image file.
#include "sim/Eeprom.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  if (!std::filesystem::exists(path, code) && !code) return LoadResult::Missing;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return LoadResult::Invalid;
  }
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() != image.size()) {
    error = path + " holds " + std::to_string(bytes.size()) + " bytes, not an image of " +
            std::to_string(image.size());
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
