// One write to a beacon, from identification to verification, as the write
// command and each beacon of a fleet run it on their own OnlineSession:
//   1. identify the beacon, and read its configuration when a backup is to
//      be kept or the caller wants to look at it first;
//   2. let the caller decline the beacon (a fleet's check for a beacon it
//      has already programmed);
//   3. keep the image as read in the backup folder; a backup that cannot be
//      written stops here, before anything is sent;
//   4. build the record for the identified generation; refuse a Morse text
//      or tone list that would be cut (unless the cut is asked for) and warn
//      of each value the layout cannot hold as given;
//   5. write, read back and verify it; a verification that fails is read
//      back once more, and the second result counts.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "cli/OnlineSession.h"

namespace larkbeam::cli {

struct WriteRequest {
  std::string portName;  // names the backup
  bool backup = true;
  bool readFirst = false;  // read the configuration even without a backup
  bool noLimit = false;    // --no-limit
  bool truncate = false;   // --truncate: cut what does not fit instead of refusing
  // The backup folder; empty: BackupFolder().
  std::string backupFolder;
  // Fills device.config for device.generation; false with a message stops
  // the write before anything is sent.
  std::function<bool(BeaconDevice& device, std::string& error)> build;
  // Sees the beacon as identified and read; false declines it.
  std::function<bool(const BeaconDevice& device)> accept;
};

enum class WriteEnd {
  Verified,     // written and verified
  NoBeacon,     // no beacon could be identified or read; nothing sent
  Stopped,      // declined, or stopped by input or a backup that failed; nothing sent
  Failed,       // the write was sent and failed, or the image could not be built
  Interrupted,  // a stop request before the write began; nothing sent
  Refused,      // the record does not fit the beacon's image; nothing sent
};

struct WriteOutcome {
  WriteEnd end = WriteEnd::Failed;
  std::optional<std::string> backupPath;
  std::string message;  // why it stopped, when the device's status does not say
};

// Runs the steps above. Messages go to the console's stderr: the backup's
// path as soon as it is kept (and again when the write then fails), and the
// reason for every stop.
WriteOutcome RunWrite(OnlineSession& session, Console& console, const WriteRequest& request);

}  // namespace larkbeam::cli
