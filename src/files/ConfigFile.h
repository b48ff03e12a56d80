// Configuration files: the magic "LB14", the image length 256 (32-bit little
// endian) and the 256-byte image, 264 bytes in all. The file records no
// generation: the image is written and read in the layout of the generation
// identified at the time, so both operations need an identified generation.
#pragma once

#include <string>

#include "device/BeaconDevice.h"
#include "files/FileWriter.h"

namespace larkbeam {

inline constexpr const char* kDefaultConfigFileName = "config1.lb1";
inline constexpr const char* kConfigFileExtension = "lb1";

// Suffix of the temporary file a save writes beside its target before moving
// it over the target.
inline constexpr const char* kSaveTemporarySuffix = ".tmp";

// Encodes device.config by generation into device.txImage and writes the
// file; the outcome is device.outcome(). With no generation identified
// nothing is encoded or written. The file is written to a temporary beside
// the target and moved over it only when complete, so a failed save leaves
// the previous file as it was.
void SaveConfigFile(BeaconDevice& device, const std::string& path);
void SaveConfigFile(BeaconDevice& device, const std::string& path, FileWriter& writer);

// Reads the file into device.rxImage and decodes it by generation; the
// outcome is device.outcome(). With no generation identified the file is not
// read and nothing changes but the status.
void LoadConfigFile(BeaconDevice& device, const std::string& path);

}  // namespace larkbeam
