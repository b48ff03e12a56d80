// Which generation's layout a configuration file's image is in: the one its
// record of origin names (FileOrigin.h), the one the user states, or, for a
// file without a record, the one layout that makes sense of its bytes (both
// readings judged, ImagePlausibility.h). Nothing is guessed silently: a file
// that makes sense in both layouts or in neither is left to the user, and a
// judged layout comes with a note that says so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/DeviceGeneration.h"
#include "device/ImagePlausibility.h"
#include "files/ConfigFile.h"

namespace larkbeam {

struct FileGeneration {
  enum class Basis {
    Recorded,  // the file's record of its origin
    Stated,    // the user said (a --generation, a plan's "generation", an answer)
    Judged,    // no record: exactly one layout makes sense of the bytes
    Unknown,   // no record, and both layouts or neither make sense: the user must say
    Conflict,  // the user stated a layout the file's record contradicts
  };
  Basis basis = Basis::Unknown;
  // Recorded: the recorded generation; Stated: the stated one; Judged: Gen1,
  // or Gen2 for the shared layout; None otherwise.
  DeviceGeneration generation = DeviceGeneration::None;
  std::optional<FileOrigin> origin;  // the record, when the file has one
  LayoutReading gen1, gen2;          // the image read in each layout
  std::string warning;               // a damaged record, ignored (the file's name in front)

  bool Known() const { return generation != DeviceGeneration::None; }
  const LayoutReading& Reading() const {
    return LayoutOf(generation) == DeviceGeneration::Gen1 ? gen1 : gen2;
  }
};

// The record of origin for an image of `generation` made or read by this
// program: the no-limit rule counts as in force when it was, or when the
// image holds a TX frequency outside the band (which only that rule stores).
FileOrigin OriginOf(const Image& image, DeviceGeneration generation,
                    const std::string& identification, bool noLimit);

// `stated`: None when the user said nothing. `fileName` names the file in the
// warning.
FileGeneration JudgeFileGeneration(const ConfigFileContents& file, DeviceGeneration stated,
                                   const std::string& fileName);

// What the user is told of a file judged by JudgeFileGeneration, each
// sentence with `name` in front: the notes (a damaged record ignored, a
// layout judged from the bytes), in order.
std::vector<std::string> FileNotes(const FileGeneration& judged, const std::string& name);
// Why the file's layout is not known (Unknown, Conflict with `stated`); how
// to say it is left to the caller. Empty for a known layout.
std::string FileRefusal(const FileGeneration& judged, DeviceGeneration stated,
                        const std::string& name);

// The sentences, each about the file (its name goes in front):
// Judged: "records no beacon generation; it reads as a generation 2 or 3
// configuration (as generation 1 it has a text offset other than 16)".
std::string JudgedNote(const FileGeneration& judged);
// Unknown: "records no beacon generation and makes sense in both layouts:
// as generation 1, text ...; as generation 2 or 3, text ..." (or "in neither
// layout: ..., which has ...").
std::string UnknownGenerationText(const FileGeneration& judged);
// Conflict: "records generation 2, not the stated generation 1".
std::string ConflictText(const FileGeneration& judged, DeviceGeneration stated);
// "was made for a generation 2 or 3 beacon (its record says so)".
std::string MadeForText(const FileGeneration& judged);

}  // namespace larkbeam
