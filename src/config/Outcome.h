// How an operation on the beacon or on a configuration file ended (or how far
// a transfer has got), as a value the front ends can act on: the dialog shows
// its status text, the command-line tool maps it to an exit status. The texts
// themselves live in one table (Outcome.cpp) and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace larkbeam {

enum class Outcome {
  None,  // nothing has happened yet; the status text is empty

  // A transfer under way.
  ReadingVersion,   // identifying
  ReadingConfig,    // reading the image
  WritingConfig,    // writing; the detail holds one '*' per burst sent
  VerifyingConfig,  // reading the image back after a write

  // Identification.
  VersionRead,     // recognised; the detail is the identification text
  NotFound,        // no recognised reply after the retries; detail: the last reply
  Incompatible,    // firmware that must not be written to; detail: its reply
  PortOpenFailed,  // the port could not be opened; the detail is the port's message

  // Reading, writing and decoding.
  ReadOk,            // an image of 256 bytes was decoded
  CorruptedEeprom,   // a reply of the wrong length
  ConfigNotRead,     // no reply at all
  WrittenOk,         // written, and the read-back matched byte for byte
  VerifyFailedSize,  // the read-back had the wrong length
  VerifyFailed,      // the read-back differed
  ReadVersionFirst,  // no generation identified, so no layout to use
  BeaconChanged,     // the write's identification found another beacon; detail: its reply
  LayoutChanged,     // the Windows program's write found a beacon of another layout than the
                     // image was encoded for: nothing was written
  NotAsAsked,        // written and read back, but a field differs from the request; detail: which

  // Configuration files.
  FileSaved,
  FileLoaded,
  FileOpenFailed,     // the file could not be opened or created
  FileWriteFailed,    // writing or replacing it failed; the old file stands
  FileReadFailed,     // the file ended inside the image
  InvalidFileFormat,  // not a configuration file (magic or length wrong)
};

// The status text of `outcome`. `detail` is the variable part of the outcomes
// that carry one (see above) and is ignored by the others.
std::string StatusText(Outcome outcome, std::string_view detail = {});

// True for the outcomes that end an operation successfully: VersionRead,
// ReadOk, WrittenOk, FileSaved and FileLoaded.
bool Succeeded(Outcome outcome);

// True while a transfer is under way (ReadingVersion .. VerifyingConfig).
bool InProgress(Outcome outcome);

}  // namespace larkbeam
