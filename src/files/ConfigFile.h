// Configuration files: the magic "LB14", the image length 256 (32-bit little
// endian) and the 256-byte image, 264 bytes in all. The file records no
// generation: the image is written and read in the layout of the generation
// identified at the time.
#pragma once

#include <string>

#include "device/BeaconDevice.h"

namespace larkbeam {

inline constexpr const char* kDefaultConfigFileName = "config1.lb1";
inline constexpr const char* kConfigFileExtension = "lb1";

// Encodes device.config by generation and writes the file; the outcome is in
// device.status.
void SaveConfigFile(BeaconDevice& device, const std::string& path);

// Reads the file into device.rxImage and decodes it by generation; the
// outcome is in device.status.
void LoadConfigFile(BeaconDevice& device, const std::string& path);

}  // namespace larkbeam
