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

// The layout a configuration file read from `path` is in: its record, the
// `stated` generation (0: none), or the one layout that makes sense of its
// bytes, each judged by FileLayout.h. A judged layout and an ignored record
// get a note on stderr. When the layout is unknown, or (`statedWins` false)
// the record contradicts the stated one, the sentence goes to stderr with
// `howToSay` ("give --generation 1, 2 or 3") and kExitUsage comes back;
// with `statedWins` the stated layout is taken, with a note.
int ResolveFileGeneration(Console& console, const std::string& path,
                          const ConfigFileContents& contents, int stated, bool statedWins,
                          const std::string& howToSay, FileGeneration& judged);

}  // namespace larkbeam::cli
