// The one table of status texts. Every text is shown exactly as written here,
// blanks included ("Config not read " ends in one).
#include "config/Outcome.h"

namespace larkbeam {
namespace {

// A status text is `before`, then the detail when HasDetail allows it, then `after`.
struct Entry {
  Outcome outcome;
  std::string_view before;  // text before the detail
  std::string_view after;   // text after the detail
  bool success;
};

// Found by value through EntryOf, so the rows need not follow the enum's order.
constexpr Entry kTexts[] = {
    {Outcome::None, "", "", false},
    {Outcome::ReadingVersion, "Reading Version", "", false},
    {Outcome::ReadingConfig, "Reading Config", "", false},
    {Outcome::WritingConfig, "Writing Config : ", "", false},
    {Outcome::VerifyingConfig, "Verifying Config", "", false},
    {Outcome::VersionRead, "Version Read : \"", "\"", true},
    {Outcome::NotFound, "Larkbeam not found : (", ")", false},
    {Outcome::Incompatible, "Incompatible version (", ")", false},
    {Outcome::PortOpenFailed, "", "", false},
    {Outcome::ReadOk, "Read Config Successful", "", true},
    {Outcome::CorruptedEeprom, "Corrupted EEPROM", "", false},
    {Outcome::ConfigNotRead, "Config not read ", "", false},
    {Outcome::WrittenOk, "Config Written Successfully!", "", true},
    {Outcome::VerifyFailedSize, "Verify FAILED SIZE", "", false},
    {Outcome::VerifyFailed, "Verify Failed", "", false},
    {Outcome::ReadVersionFirst, "Read Version First", "", false},
    {Outcome::BeaconChanged, "Another beacon answered before the write (", "): nothing was written",
     false},
    // In the Windows dialog's manner: short enough for its status line.
    {Outcome::LayoutChanged, "Beacon changed - Config not written", "", false},
    {Outcome::NotAsAsked, "Written, but the beacon does not hold what was asked: ", "", false},
    {Outcome::FileSaved, "File Saved", "", true},
    {Outcome::FileLoaded, "File Loaded", "", true},
    {Outcome::FileOpenFailed, "Failed to open file", "", false},
    {Outcome::FileWriteFailed, "Failed to write data", "", false},
    {Outcome::FileReadFailed, "Failed to read data", "", false},
    {Outcome::InvalidFileFormat, "Invalid File Format", "", false},
};

// Outcomes whose text is built around a detail.
bool HasDetail(Outcome outcome) {
  // Example: Incompatible with detail "X" gives "Incompatible version (X)". PortOpenFailed has
  // empty `before` and `after`, so its text is the detail alone.
  switch (outcome) {
    case Outcome::WritingConfig:
    case Outcome::VersionRead:
    case Outcome::NotFound:
    case Outcome::Incompatible:
    case Outcome::PortOpenFailed:
    case Outcome::BeaconChanged:
    case Outcome::NotAsAsked:
      return true;
    default:
      return false;
  }
}

// An outcome without a row falls back to the None row: an empty text and no success.
const Entry& EntryOf(Outcome outcome) {
  for (const Entry& entry : kTexts) {
    if (entry.outcome == outcome) return entry;
  }
  return kTexts[0];
}

}  // namespace

// Outcomes outside HasDetail drop `detail`: ReadOk with any detail still gives "Read Config
// Successful".
std::string StatusText(Outcome outcome, std::string_view detail) {
  const Entry& entry = EntryOf(outcome);
  std::string text(entry.before);
  if (HasDetail(outcome)) text += detail;
  text += entry.after;
  return text;
}

// Taken from the table's success column, so adding a successful outcome means setting that flag in
// its row.
bool Succeeded(Outcome outcome) { return EntryOf(outcome).success; }

// Decided by its own switch, independent of the table.
bool InProgress(Outcome outcome) {
  switch (outcome) {
    case Outcome::ReadingVersion:
    case Outcome::ReadingConfig:
    case Outcome::WritingConfig:
    case Outcome::VerifyingConfig:
      return true;
    default:
      return false;
  }
}

}  // namespace larkbeam
