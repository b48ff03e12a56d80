// Configuration files for diff, backups and fleets, over the core's reader
// and writer.
#include "cli/ConfigFileImage.h"

#include <fstream>

#include "cli/OfflineDevice.h"
#include "cli/RawImageFile.h"
#include "files/ConfigFile.h"

namespace larkbeam::cli {

bool LooksLikeConfigFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char magic[4] = {};
  // Only the first four bytes are read; a file that cannot be opened or is shorter than four bytes
  // fails the read and is not taken for a configuration file.
  if (!file.read(magic, sizeof magic)) return false;
  for (int i = 0; i < 4; ++i) {
    char c = magic[i];
    // Lowercase letters are folded to uppercase first, so the four bytes match in either case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != "LB14"[i]) return false;
  }
  return true;
}

bool DecodeConfigFile(const std::string& path, DeviceGeneration generation, BeaconConfig& config,
                      std::string& status) {
  OfflineDevice offline;
  // The generation is set before loading so that the file is read in that generation's layout;
  // status is always set, config only on success.
  offline.device.generation = generation;
  LoadConfigFile(offline.device, path);
  status = offline.device.status();
  if (!Succeeded(offline.device.outcome())) return false;
  config = offline.device.config;
  return true;
}

bool SaveImageFile(const Image& image, const std::string& path, std::string& status) {
  const Outcome saved = SaveRawImageFile(image, path);
  // status gets the outcome's text whether or not the save succeeded.
  status = StatusText(saved);
  return Succeeded(saved);
}

}  // namespace larkbeam::cli
