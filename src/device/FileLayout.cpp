// The layout a configuration file is in (see FileLayout.h).
#include "device/FileLayout.h"

#include "config/ImageCodec.h"
#include "config/TxBand.h"
#include "record/PrintableText.h"

namespace larkbeam {
namespace {

std::string GenerationNumber(DeviceGeneration generation) {
  // The enumerator's underlying integer, as it appears in ConflictText's sentence.
  return std::to_string(static_cast<int>(generation));
}

std::string Described(const LayoutReading& reading) {
  // Gives "as <layout>, <summary>", with the reason in parentheses only when the reading is not
  // plausible.
  return "as " + LayoutName(reading.layout) + ", " + ReadingSummary(reading) +
         (reading.plausible ? "" : " (" + reading.why + ")");
}

}  // namespace

FileOrigin OriginOf(const Image& image, DeviceGeneration generation,
                    const std::string& identification, bool noLimit) {
  // Decoded over a default record, so the comparison below sees only what the image stores.
  BeaconConfig held;
  DecodeByGeneration(generation, image, static_cast<std::int32_t>(image.size()), held);
  // The frequency as it would be stored without the no-limit rule; if that differs from what the
  // image holds, the image carries a frequency outside the band, and the rule counts as in force.
  const bool outsideBand = TxFrequencyForImage(held.txFrequency, false) != held.txFrequency;
  return FileOrigin{generation, identification, noLimit || outsideBand};
}

FileGeneration JudgeFileGeneration(const ConfigFileContents& file, DeviceGeneration stated,
                                   const std::string& fileName) {
  FileGeneration judged;
  // Both readings are kept whatever the basis, so the notes and refusals can describe either
  // layout.
  judged.gen1 = ReadInLayout(file.image, DeviceGeneration::Gen1);
  judged.gen2 = ReadInLayout(file.image, DeviceGeneration::Gen2);
  // A damaged record only adds a warning; its state is not Recorded, so the file is judged below
  // as one with no record.
  if (file.origin.state == OriginReading::State::Damaged)
    judged.warning = DamagedOriginWarning(fileName, file.origin);
  if (file.origin.state == OriginReading::State::Recorded) {
    judged.origin = file.origin.origin;
    const DeviceGeneration recorded = file.origin.origin->generation;
    // Only a differing layout conflicts; a stated generation sharing the recorded one's layout is
    // accepted, and the recorded generation is the one used.
    if (stated != DeviceGeneration::None && !SameLayout(stated, recorded)) {
      judged.basis = FileGeneration::Basis::Conflict;
      return judged;
    }
    judged.basis = FileGeneration::Basis::Recorded;
    judged.generation = recorded;
    return judged;
  }
  // Without a record the user's word is taken as it stands; the bytes are not checked against it.
  if (stated != DeviceGeneration::None) {
    judged.basis = FileGeneration::Basis::Stated;
    judged.generation = stated;
    return judged;
  }
  // A layout is judged only when exactly one reading is plausible; both or neither leaves the
  // defaults, basis Unknown and generation None.
  if (judged.gen1.plausible != judged.gen2.plausible) {
    judged.basis = FileGeneration::Basis::Judged;
    judged.generation = judged.gen1.plausible ? DeviceGeneration::Gen1 : DeviceGeneration::Gen2;
  }
  return judged;
}

std::vector<std::string> FileNotes(const FileGeneration& judged, const std::string& name) {
  std::vector<std::string> notes;
  // The damaged-record warning comes first, then the judged-layout note.
  if (!judged.warning.empty()) notes.push_back(judged.warning);
  if (judged.basis == FileGeneration::Basis::Judged)
    notes.push_back(name + " " + record::Printable(JudgedNote(judged)));
  return notes;
}

std::string FileRefusal(const FileGeneration& judged, DeviceGeneration stated,
                        const std::string& name) {
  switch (judged.basis) {
    // Recorded, Stated and Judged fall to the default and give an empty string.
    case FileGeneration::Basis::Unknown:
      return name + " " + record::Printable(UnknownGenerationText(judged));
    case FileGeneration::Basis::Conflict:
      return name + " " + ConflictText(judged, stated);
    default:
      return {};
  }
}

std::string JudgedNote(const FileGeneration& judged) {
  // The reading of the other layout, which supplies the reason it was rejected: for a judged Gen2,
  // gen1's why.
  const LayoutReading& other =
      LayoutOf(judged.generation) == DeviceGeneration::Gen1 ? judged.gen2 : judged.gen1;
  return "records no beacon generation; it reads as a " + LayoutName(judged.generation) +
         " configuration (as " + LayoutName(other.layout) + " it has " + other.why + ")";
}

std::string UnknownGenerationText(const FileGeneration& judged) {
  // Reached only for Unknown, where both readings agree, so false here means neither layout.
  const bool both = judged.gen1.plausible && judged.gen2.plausible;
  return std::string("records no beacon generation and makes sense in ") +
         (both ? "both layouts" : "neither layout") + ": " + Described(judged.gen1) + "; " +
         Described(judged.gen2);
}

std::string ConflictText(const FileGeneration& judged, DeviceGeneration stated) {
  // Conflict is set only after origin is filled, so the None fallback affects only calls with
  // another basis.
  return "records generation " +
         GenerationNumber(judged.origin ? judged.origin->generation : DeviceGeneration::None) +
         ", not the stated generation " + GenerationNumber(stated);
}

std::string MadeForText(const FileGeneration& judged) {
  std::string basis;
  switch (judged.basis) {
    case FileGeneration::Basis::Recorded:
      basis = "its record says so";
      break;
    case FileGeneration::Basis::Stated:
      basis = "as stated";
      break;
    default:
      // Covers Judged, and any other basis passed in.
      basis = "it makes sense only in that layout";
      break;
  }
  return "was made for a " + LayoutName(judged.generation) + " beacon (" + basis + ")";
}

}  // namespace larkbeam
