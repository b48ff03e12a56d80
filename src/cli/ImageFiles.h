// Configuration files for the commands: reading a file's image and writing
// one, with a message for the user on failure.
#pragma once

#include <string>

#include "cli/Command.h"
#include "config/Image.h"
#include "device/FileLayout.h"
#include "files/ConfigFile.h"

namespace larkbeam::cli {

// The image held in the configuration file at `path`: kExitOk; kExitUsage
// when `path` is no file to read (missing, a folder, a FIFO with no writer),
// kExitFailed when the file holds no image, each after
// "larkbeam: PATH: <status text> ..." on stderr.
int ReadImageFile(Console& console, const std::string& path, ConfigFileContents& contents);
// Writes `image` as a configuration file with its record of origin,
// replacing `path` safely. False after "larkbeam: PATH: <status text>
// (<why>)" on stderr.
bool WriteImageFile(Console& console, const std::string& path, const Image& image,
                    const FileOrigin& origin);

// The layout of the file at `path` as device/FileLayout.h judges it with the
// `stated` generation (0: none), its notes on stderr. A refusal goes there
// with `howToSay` ("give --generation 1, 2 or 3") and kExitUsage comes back,
// except that with `statedWins` a stated layout is taken over the record.
int ResolveFileGeneration(Console& console, const std::string& path,
                          const ConfigFileContents& contents, int stated, bool statedWins,
                          const std::string& howToSay, FileGeneration& judged);

}  // namespace larkbeam::cli
