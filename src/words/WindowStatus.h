// The Linux window's and the page's own status sentences for a transfer that
// ends in trouble and for the end of a write (the Windows program has none of
// these: its statuses are the device's, config/Outcome.h). They are read from
// the transfer's state and the write's typed result, with the same reading
// of writeBegun as the lines of WriteWords.h: once the write began, the
// beacon may hold part of it and the backup is what restores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/TransferState.h"
#include "device/WritePlan.h"

namespace larkbeam::words {

inline constexpr std::string_view kNotWrittenCutStatus =
    "Nothing was written: the Morse text or tones were cut to fit";
// The port failing under a transfer (an adapter pulled).
inline constexpr std::string_view kPortLostWriteStatus =
    "Port lost during the write: the beacon may hold a partly written configuration";
inline constexpr std::string_view kPortLostReadStatus =
    "Port lost during Read Config: nothing was read";
inline constexpr std::string_view kPortLostBeforeWriteStatus =
    "Port lost before the write: nothing was written";
inline constexpr std::string_view kPortLostVersionStatus =
    "Port lost during Read Version: nothing was read";
// A line that never falls silent (a device that keeps sending).
inline constexpr std::string_view kLineBusyReadStatus =
    "The line never falls silent: the device on the port keeps sending; nothing was read";
inline constexpr std::string_view kLineBusyWriteStatus =
    "The line never falls silent: the device on the port keeps sending; nothing was written";
inline constexpr std::string_view kLineBusyAfterWriteStatus =
    "The line never falls silent: the device on the port keeps sending; the beacon may hold a "
    "partly written configuration";
inline constexpr std::string_view kNotReadForBackupStatus =
    "Config not read, so no backup could be kept: nothing was written";
inline constexpr std::string_view kRestoreHint =
    "To restore the beacon's previous configuration, write the backup ";

// The status of a transfer that ended in trouble, by the state it was in:
// its port lost, or (`lineBusy`) its line never falling silent.
std::string_view TroubleStatus(TransferState before, bool lineBusy);

// How a write from the window ended, beyond the device's status.
struct WindowWriteEnd {
  std::string status;               // the shell's own status; empty: the device's
  std::optional<std::string> hint;  // the line under the status; none: left as it is
  bool openFailureHint = false;     // say why the port would not open
};
WindowWriteEnd WordWindowWriteEnd(const WriteResult& result);

// The hint when a write kept a backup.
std::string BackupKeptHint(const std::string& path);

}  // namespace larkbeam::words
