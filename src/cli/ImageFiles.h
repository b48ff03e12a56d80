// Configuration files for the commands that need no beacon (and for read
// --output): encoding and decoding a record in a generation's layout, and
// reading and writing a file's image with a message for the user on failure.
#pragma once

#include <string>

#include "cli/Command.h"
#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam::cli {

// `config` in the layout of `generation` (1, 2 or 3), the no-limit switch as
// set; the encoder may correct record fields, as Save does.
Image EncodeFor(DeviceGeneration generation, BeaconConfig& config);
// `image` decoded into `config` in the layout of `generation` (1, 2 or 3).
void DecodeFor(DeviceGeneration generation, const Image& image, BeaconConfig& config);

// The image held in the configuration file at `path`. False after
// "larkbeam: PATH: <status text>" on stderr.
bool ReadImageFile(Console& console, const std::string& path, Image& image);
// Writes `image` as a configuration file, replacing `path` safely. False
// after "larkbeam: PATH: <status text> (<why>)" on stderr.
bool WriteImageFile(Console& console, const std::string& path, const Image& image);

}  // namespace larkbeam::cli
