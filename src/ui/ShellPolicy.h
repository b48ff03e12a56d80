// The manner the one main-window shell works in. The Windows dialog program
// behaves as it always has, to the letter; the Linux window and the page work
// carefully: they check a write before anything goes out, say why nothing
// happened, and leave nothing half done. Each decision is named for what it
// decides, so the shell asks the question where it matters.
#pragma once

#include <string_view>

#include "ui/TruncationNotice.h"

namespace larkbeam::ui {

struct ShellPolicy {
  // Load (and the page's Import JSON and Restore) waits for a read too, not
  // only for a write: the file would be shown as the beacon's.
  bool loadWaitsForAnyTransfer;
  // A refused command's notice names the read it waits for; otherwise it
  // always speaks of a write.
  bool busyNoticeNamesRead;
  // A notice gives way as soon as any transfer is over; otherwise only once
  // a write is.
  bool noticeLastsForAnyTransfer;
  // Read Version, Read Config and Write Config clear the hint line.
  bool transferCommandClearsHint;
  // A port that fails, or a line that never falls silent, ends the transfer
  // at once with a sentence.
  bool endsTroubledTransfers;
  // A port that will not open ends any transfer under way and shows why.
  bool explainsPortNotOpened;
  // Quitting ends any transfer and takes no command after it.
  bool quitEndsEverything;
  // An empty tone list is no tones, not the one tone it reads as.
  bool emptyToneListIsNoTones;
  // Write Config with no beacon identified is refused, the form left as typed.
  bool writeNeedsIdentifiedBeacon;
  // A write to the identified beacon is checked against its fields first
  // (typed text, tone list, values it would hold otherwise, for the user to
  // confirm) and runs as the write plan: a backup first, a second read-back
  // after a failed verification.
  bool checksWriteFirst;
  // A write refused for a cut text says nothing was written.
  bool saysCutWroteNothing;
  // Save checks the typed text against the identified beacon's fields.
  bool checksSavedText;
  // A saved file records where it came from.
  bool savesOrigin;
  // Load needs an identified beacon, judges the file's layout against the
  // beacon's and refuses a file made for the other.
  bool loadJudgesLayout;
  // The image the form was last read, loaded, restored or written from is
  // kept, so a write replaces only the fields the form changes.
  bool keepsBaseImage;
  // The truncation box's message.
  std::string_view truncatedMessage;
};

// The Windows dialog program, as it always has been.
constexpr ShellPolicy WindowsDialogManner() {
  return {
      .loadWaitsForAnyTransfer = false,
      .busyNoticeNamesRead = false,
      .noticeLastsForAnyTransfer = false,
      .transferCommandClearsHint = false,
      .endsTroubledTransfers = false,
      .explainsPortNotOpened = false,
      .quitEndsEverything = false,
      .emptyToneListIsNoTones = false,
      .writeNeedsIdentifiedBeacon = false,
      .checksWriteFirst = false,
      .saysCutWroteNothing = false,
      .checksSavedText = false,
      .savesOrigin = false,
      .loadJudgesLayout = false,
      .keepsBaseImage = false,
      .truncatedMessage = kTruncatedMessageWindows,
  };
}

// The Linux window and the page.
constexpr ShellPolicy CarefulManner() {
  return {
      .loadWaitsForAnyTransfer = true,
      .busyNoticeNamesRead = true,
      .noticeLastsForAnyTransfer = true,
      .transferCommandClearsHint = true,
      .endsTroubledTransfers = true,
      .explainsPortNotOpened = true,
      .quitEndsEverything = true,
      .emptyToneListIsNoTones = true,
      .writeNeedsIdentifiedBeacon = true,
      .checksWriteFirst = true,
      .saysCutWroteNothing = true,
      .checksSavedText = true,
      .savesOrigin = true,
      .loadJudgesLayout = true,
      .keepsBaseImage = true,
      .truncatedMessage = kTruncatedMessage,
  };
}

}  // namespace larkbeam::ui
