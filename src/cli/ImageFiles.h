// Configuration files for the commands: reading a file's image and writing
// one, with a message for the user on failure.
#pragma once

#include <string>

#include "cli/Command.h"
#include "config/Image.h"

namespace larkbeam::cli {

// The image held in the configuration file at `path`: kExitOk; kExitUsage
// when `path` is no file to read (missing, a folder, a FIFO with no writer),
// kExitFailed when the file holds no image, each after
// "larkbeam: PATH: <status text> ..." on stderr.
int ReadImageFile(Console& console, const std::string& path, Image& image);
// Writes `image` as a configuration file, replacing `path` safely. False
// after "larkbeam: PATH: <status text> (<why>)" on stderr.
bool WriteImageFile(Console& console, const std::string& path, const Image& image);

}  // namespace larkbeam::cli
