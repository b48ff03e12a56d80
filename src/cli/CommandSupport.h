// What the subcommands share: reporting errors with their exit status,
// printing the record, and building a record from defaults, a JSON file and
// --set arguments.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "config/BeaconConfig.h"
#include "device/BeaconDevice.h"
#include "device/ImageFit.h"

namespace CLI {
class Option;
}

namespace larkbeam::cli {

// The required --port option of the online commands; an empty name, or one
// with a control character (a NUL would cut it), is a usage error.
CLI::Option* AddPortOption(CLI::App& command, std::string& port);
// That check of a port name, for other port options.
std::function<std::string(const std::string&)> PortNameCheck();

// A check for path options: an empty path is a usage error (exit 2), not a
// file that cannot be replaced.
std::function<std::string(const std::string&)> NonEmptyPathCheck();

// The help of --no-limit, naming the band.
std::string NoLimitHelp();

// "larkbeam: <message>" on stderr; returns kExitUsage.
int UsageError(Console& console, const std::string& message);
// "larkbeam: <message>" on stderr; returns kExitFailed.
int Failure(Console& console, const std::string& message);

// The record on stdout, as labelled lines or as JSON.
void PrintRecord(Console& console, const BeaconConfig& config, bool json);

// The text of the file `path` ("-": stdin), a UTF-8 byte-order mark taken
// off its start. False with a message naming the path.
bool ReadTextInput(const std::string& path, Console& console, std::string& text,
                   std::string& error);

// The factory defaults, then the JSON of `jsonPath` (a file, "-" for stdin,
// empty for none), then each assignment. False with a message naming the
// path and the offending key or argument.
bool BuildConfig(const std::string& jsonPath, const std::vector<std::string>& assignments,
                 Console& console, BeaconConfig& config, std::string& error);

// The dialog checks Auto Start whenever Disable RX is checked, since a beacon
// that neither listens nor starts by itself could not be started; a record
// that is about to be encoded gets the same treatment here, with a note.
void ApplyAutoStartRule(Console& console, BeaconConfig& config);

// "morseText: 75 characters, but a generation 2 beacon holds at most 60".
std::string CutText(const FitFinding& cut, DeviceGeneration generation);

// What a record's round trip through the image found, one line per field:
// a cut without `truncate` as a refusal (naming --truncate when the command
// has it), otherwise each cut and each value that will not come back as
// given as a warning.
void WordFit(Console& console, const ImageFit& fit, bool truncate, bool truncateOption = true);

// What a read whose reply was not one image ("Corrupted EEPROM") received,
// in words: a reply cut short (late, or cut off) or one too long (something
// else sends on the line). Empty for any other outcome.
std::string ReadFailureText(const BeaconDevice& device);

// WordFit, then: a cut without `truncate` is refused (kExitUsage, nothing
// written); otherwise `config` becomes the record as cut (kExitOk).
int ReportFit(Console& console, const ImageFit& fit, bool truncate, BeaconConfig& config);

}  // namespace larkbeam::cli
