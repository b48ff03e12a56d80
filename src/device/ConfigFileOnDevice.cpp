// Save and Load of the device (see ConfigFileOnDevice.h).
#include "device/ConfigFileOnDevice.h"

#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "config/NoLimit.h"
#include "config/StatusTexts.h"
#include "files/ConfigFile.h"
#include "files/FileReplace.h"
#include "files/FileStatusTexts.h"

namespace larkbeam {

void SaveConfigFile(BeaconDevice& device, const std::string& path) {
  SaveConfigFile(device, path, SystemFileWriter());
}

void SaveConfigFile(BeaconDevice& device, const std::string& path, FileWriter& writer) {
  switch (device.generation) {
    case DeviceGeneration::Gen1:
      EncodeGen1Image(device.config, NoLimit(), device.txImage);
      break;
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      EncodeGen2Image(device.config, NoLimit(), device.txImage);
      break;
    default:
      device.status = status::kReadVersionFirst;
      return;
  }
  // A cut text or tone list has been reported by the encoder; the cut image is saved.
  const ReplaceResult result = ReplaceFileSafely(path, ConfigFileBytes(device.txImage), writer);
  switch (result.failure) {
    case ReplaceResult::Failure::None:
      device.status = status::kFileSaved;
      break;
    case ReplaceResult::Failure::Open:
      device.status = status::kFailedToOpenFile;
      break;
    case ReplaceResult::Failure::Write:
      device.status = status::kFailedToWriteData;
      break;
  }
}

void LoadConfigFile(BeaconDevice& device, const std::string& path) {
  // Reading the file first would only disturb the received image, which may
  // belong to a transfer under way.
  if (device.generation == DeviceGeneration::None) {
    device.status = status::kReadVersionFirst;
    return;
  }
  Image image{};
  std::string_view failure;
  if (!ReadConfigFile(path, image, failure)) {
    device.status = failure;
    return;
  }
  device.rxImage = image;
  device.rxLength = static_cast<std::int32_t>(kImageSize);
  device.DecodeImage();
  device.status = status::kFileLoaded;  // replaces the decoder's "Read Config Successful"
}

}  // namespace larkbeam
