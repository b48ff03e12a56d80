// Configuration files as the commands beyond a single transfer use them:
// telling one from a JSON configuration, decoding one in a given layout
// without a beacon, and keeping an image exactly as read.
#pragma once

#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "files/FileOrigin.h"
#include "files/FileReplace.h"

namespace larkbeam {

// True when the file begins with the configuration file's magic.
bool LooksLikeConfigFile(const std::string& path);

// The factory defaults with the file decoded over them in the layout of
// `generation`, as Load does. False with the status text otherwise.
bool DecodeConfigFile(const std::string& path, DeviceGeneration generation, BeaconConfig& config,
                      std::string& status);

// Writes `image` as a configuration file with its record of origin,
// replacing `path` safely (files/FileReplace.h). False with the status text
// and the reason otherwise.
bool SaveImageFile(const Image& image, const FileOrigin& origin, const std::string& path,
                   std::string& status, ReplaceOptions options = {});

}  // namespace larkbeam
