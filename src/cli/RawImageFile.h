// Saves an image exactly as the beacon sent it in a configuration file. The
// file writer of the core encodes the record first, which would drop whatever
// the decoder does not carry (bytes of no field, values it cannot represent);
// a copy of what was read must keep every byte.
#pragma once

#include <string>

#include "config/Image.h"
#include "config/Outcome.h"

namespace larkbeam::cli {

// Writes "LB14", the length 256 and `image`, replacing `path` in one step.
// Returns FileSaved, or the outcome that says why it failed.
Outcome SaveRawImageFile(const Image& image, const std::string& path);

}  // namespace larkbeam::cli
