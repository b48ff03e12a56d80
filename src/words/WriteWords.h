// A write's events and its end (device/WritePlan.h) in lines of text, as the
// command-line tool prints them (each after "larkbeam: "), a fleet's report
// keeps them and the page's event rows show them: one reading of the typed
// result for all of them. What differs between those front ends (the options
// they can name, how a backup is restored) is data in a WriteVoice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "device/WriteBuild.h"
#include "device/WritePlan.h"

namespace larkbeam::words {

struct WriteVoice {
  // Names the configuration file being written: "FILE was made for ...".
  std::string sourceName;
  // Follows a refused cut: "--truncate cuts it"; empty: nothing.
  std::string cutOption;
  // Follows "nothing was written" where a backup could not be kept:
  // " (--no-backup writes without one)".
  std::string withoutBackup;
  // Follows the refusal of a file made for another layout: "--force writes
  // its bytes anyway".
  std::string forceOption;
  // Where a kept backup is, "{backup}" standing for its path.
  std::string backupPlace = "{backup}";
  // How to restore it, "{port}" and "{backup}" filled in; empty: not said.
  std::string restoreCommand;
  // Who stops once a write that a stop request let finish is over.
  std::string program;
  // A file made for another layout and a refused cut are said in one
  // general sentence (the cut lines are not shown where the end is).
  bool refusalsInGeneral = false;
};

struct WriteLine {
  std::string text;
  // It says what the final status will not (a warning, a note): a fleet's
  // report keeps it for the beacon's row.
  bool lasting = false;
};

// Whether a line of these words, read back as text, outlasts the status
// (WriteLine::lasting): a warning, a note or a hint.
bool IsLastingText(std::string_view text);

// What `event` says, in order; `request` is the write's.
std::vector<WriteLine> WriteEventLines(const WriteEvent& event, const WriteRequest& request,
                                       const WriteVoice& voice);

// What a write built without a beacon (an encode) says, in the lines of the
// write's AutoStartSet and Fit events: its notes, warnings and refused cuts.
std::vector<WriteLine> BuildLines(const WriteBuild& built, bool truncate, const WriteVoice& voice);

// One line on how the write ended: empty when the device's status says it
// all (a verified write, a failed identification or verification).
std::string WriteEndText(const WriteResult& result, const WriteRequest& request,
                         const WriteVoice& voice);

// `why` a write could not start, with "; nothing was written" and what
// `voice` adds where a backup stopped it.
std::string NothingWrittenWithoutBackup(const std::string& why, const WriteVoice& voice);

// Where the backup a write kept is (its path follows).
inline constexpr std::string_view kBackupKept = "backup of the beacon's configuration: ";

// What the no-limit option does, from the band rule (config/TxBand.h):
// "Store a TX frequency outside 144..148 MHz instead of 146.565".
std::string NoLimitText();

// A front end without a serial port driver.
inline constexpr std::string_view kNoDriverText = "this build has no serial port driver";

}  // namespace larkbeam::words
