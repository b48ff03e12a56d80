// Configuration files for the offline commands (see ImageFiles.h).
#include "cli/ImageFiles.h"

#include "cli/CommandSupport.h"
#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "config/NoLimit.h"
#include "files/ConfigFile.h"
#include "files/FileReplace.h"
#include "files/FileStatusTexts.h"

namespace larkbeam::cli {

Image EncodeFor(DeviceGeneration generation, BeaconConfig& config) {
  Image image{};
  if (generation == DeviceGeneration::Gen1)
    EncodeGen1Image(config, NoLimit(), image);
  else
    EncodeGen2Image(config, NoLimit(), image);
  return image;
}

void DecodeFor(DeviceGeneration generation, const Image& image, BeaconConfig& config) {
  std::string status;  // always "Read Config Successful" for a whole image
  if (generation == DeviceGeneration::Gen1)
    DecodeGen1Image(image, static_cast<std::int32_t>(kImageSize), config, status);
  else
    DecodeGen2Image(image, static_cast<std::int32_t>(kImageSize), config, status);
}

bool ReadImageFile(Console& console, const std::string& path, Image& image) {
  std::string_view failure;
  if (ReadConfigFile(path, image, failure)) return true;
  Failure(console, path + ": " + std::string(failure));
  return false;
}

bool WriteImageFile(Console& console, const std::string& path, const Image& image) {
  const ReplaceResult result = ReplaceFileSafely(path, ConfigFileBytes(image));
  if (result) return true;
  const std::string_view status = result.failure == ReplaceResult::Failure::Open
                                      ? status::kFailedToOpenFile
                                      : status::kFailedToWriteData;
  Failure(console, path + ": " + std::string(status) + " (" + result.error + ")");
  return false;
}

}  // namespace larkbeam::cli
