// Factory image and the image file.
#include "sim/Eeprom.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"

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
  const std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    error = "cannot write " + temp + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + temp;
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace larkbeam::sim
