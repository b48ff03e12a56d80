// Configuration files for diff, backups and fleets, over the files API: the
// image read from the file, decoded by generation without a device, and
// written through the one safe-replace helper.
#include "files/ConfigFileImage.h"

#include "config/ImageCodec.h"
#include "files/ConfigFile.h"
#include "files/FileReplace.h"
#include "files/InputFile.h"

namespace larkbeam {

bool LooksLikeConfigFile(const std::string& path) {
  std::string magic, error;
  if (!ReadInputFile(path, 4, magic, error)) return false;
  return LooksLikeConfigFileBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(magic.data()), magic.size()));
}

bool DecodeConfigFile(const std::string& path, DeviceGeneration generation, BeaconConfig& config,
                      std::string& status) {
  Image image{};
  Outcome failure = Outcome::None;
  if (!ReadConfigFile(path, image, failure)) {
    status = StatusText(failure);
    return false;
  }
  BeaconConfig decoded;
  const Outcome outcome =
      DecodeByGeneration(generation, image, static_cast<std::int32_t>(kImageSize), decoded);
  if (!Succeeded(outcome)) {
    status = StatusText(outcome);
    return false;
  }
  status = StatusText(Outcome::FileLoaded);
  config = decoded;
  return true;
}

bool SaveImageFile(const Image& image, const FileOrigin& origin, const std::string& path,
                   std::string& status, ReplaceOptions options) {
  const ReplaceResult result = WriteConfigFile(path, image, origin, options);
  if (result) {
    status = StatusText(Outcome::FileSaved);
    return true;
  }
  status = StatusText(SaveOutcome(result)) + " (" + result.error + ")";
  return false;
}

}  // namespace larkbeam
