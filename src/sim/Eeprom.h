// The beacon's stored image: its factory contents and the optional file that
// keeps it from one run to the next (--eeprom FILE, raw 256 bytes).
#pragma once

#include <string>

#include "config/Image.h"

namespace larkbeam::sim {

// The image a new beacon of `generation` (1, 2 or 3) holds: the default
// configuration in the layout of its generation.
Image FactoryImage(int generation);

enum class LoadResult { Loaded, Missing, Invalid };

// Reads a raw 256-byte image. A file of any other size is Invalid, so that a
// wrong file is refused rather than overwritten by the next write.
LoadResult LoadImageFile(const std::string& path, Image& image, std::string& error);

// Replaces the file safely (files/FileReplace.h): a reader never sees half an
// image, and a failed write leaves the previous image.
bool SaveImageFile(const std::string& path, const Image& image, std::string& error);

}  // namespace larkbeam::sim
