// One write to a beacon, from identification to verification, as every front
// end runs it (the write and fleet commands, the Linux window):
//   1. identify the beacon, and read its configuration when a backup is to
//      be kept or the caller wants to look at it first;
//   2. let the caller decline the beacon (a fleet's check for a beacon it
//      has already programmed);
//   3. build what is written for the identified generation: a record, or a
//      configuration file's image (sent as it is when nothing changes it, a
//      file made for the other layout refused unless forced); refuse a
//      Morse text or tone list that would be cut (unless the cut is asked
//      for) and report each value the layout cannot hold as given;
//   4. once the write goes ahead, keep the image as read in the backup
//      folder, with its record of origin; a backup that cannot be kept
//      stops here, before anything is sent;
//   5. write, read back and verify it; a verification that fails is read
//      back once more after a pause with the port closed, and the second
//      result counts. The write's own identification must find the beacon
//      the image was built for;
//   6. decode what the beacon now holds and compare it, field by field, with
//      the record asked for (IntentCheck.h): only then is it verified.
//
// The plan is a state machine advanced by Tick(), called by the front end's
// own 100 ms timer (the device's tick); no call waits beyond the serial
// port's drain within a tick. It prints nothing: what the user must see
// comes out as typed events (TakeEvents) and the typed result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "config/Outcome.h"
#include "device/BeaconDevice.h"
#include "device/ImageFit.h"
#include "files/FileOrigin.h"

namespace larkbeam {

// What is written: a record the user asked for, built over the image the
// write starts from when there is one.
struct WriteSource {
  // The image the write starts from: a configuration file's, a backup's, or
  // the one the form was read, loaded or restored from. Only the areas of
  // the fields the request changes are replaced (ImageEdit.h); with nothing
  // changed it goes out byte for byte. Nothing: the record is encoded whole.
  std::optional<Image> baseImage;
  // The generation whose layout `baseImage` is in. For the form's base it is
  // used only on a beacon of the same layout (otherwise the record is encoded
  // whole). For a file it is what the file asks (its record, the user's word,
  // or the one layout that makes sense of it: FileLayout.h); nothing only
  // when the user forces a file of unknown layout onto the beacon.
  std::optional<DeviceGeneration> baseGeneration;
  // The base is a file the user asks to write (not the form's bytes): what
  // is asked is the file read in its own layout, and a file made for the
  // other layout is refused unless forced.
  bool baseIsFile = false;
  // Write a file made for the other layout anyway: its bytes go out as they
  // are (nothing may be set on top), and the beacon is checked against what
  // the file asks in its own layout, which it then rarely holds.
  bool force = false;
  // Fills `config`, the record asked for, for `generation`; for a base image
  // `config` comes in as that image decoded in its layout and this adds what
  // is set on top. False with a message stops the plan before anything is
  // sent.
  using Build =
      std::function<bool(DeviceGeneration generation, BeaconConfig& config, std::string& error)>;
  Build build;
};

// A write of the record `config` as it is.
WriteSource RecordSource(BeaconConfig config);
// A write of a configuration file's `image`, read in the layout of `layout`
// (none: unknown, written only when forced), `setOnTop` setting fields over
// what it holds.
WriteSource FileSource(const Image& image, std::optional<DeviceGeneration> layout, bool force,
                       WriteSource::Build setOnTop);

struct WriteRequest {
  std::string portName;  // names the backup
  bool backup = true;
  // The backup folder; empty: BackupFolder().
  std::string backupFolder;
  // Keeps the backup somewhere of the front end's own instead of the folder
  // (the browser's store): returns where it went, or nothing with `error` set.
  std::function<std::optional<std::string>(const Image& image, const FileOrigin& origin,
                                           const std::string& morseText, std::string& error)>
      keepBackup;
  bool noLimit = false;   // store a TX frequency outside the band
  bool truncate = false;  // cut a text or tone list that does not fit instead of refusing
  // Read the configuration even without a backup, and wait for Accept() or
  // Decline() once it is read (question AcceptBeacon).
  bool askAccept = false;
  // Wait for Accept() or Decline() when the fit check found values that
  // will not be held as given (question ConfirmFindings).
  bool confirmFindings = false;
  WriteSource source;
};

enum class WriteEnd {
  Verified,  // written and verified
  Refused,   // nothing sent: see Refusal
  Failed,    // see WriteFailure; writeBegun says whether the beacon may be half written
  Stopped,   // nothing sent: declined, or a stop request before the write began
};

enum class Refusal {
  None,
  BackupNotKept,           // the backup could not be written (detail: why)
  NotBuilt,                // the record could not be built (detail: the builder's message)
  MadeForOtherGeneration,  // a file made for `madeFor`'s layout; force writes its bytes
  DoesNotFit,              // a text or tone list would be cut (the Fit event lists them)
};

enum class WriteFailure {
  None,
  NoBeacon,       // identification failed (outcome: PortOpenFailed, NotFound, Incompatible)
  NotRead,        // identified, but the configuration could not be read (no backup either)
  Outcome,        // the write ended with a failed outcome (a failed verification)
  BeaconChanged,  // the write's identification found another beacon: nothing was sent
  NotAsAsked,     // read back as sent, but the beacon holds a field otherwise than asked
                  // (detail: which, what was asked and what it holds)
  PortLost,       // the port failed (detail: the port's message)
  LineBusy,       // the line never fell silent
};

enum class StopReason { None, Declined, Interrupted };

struct WriteResult {
  WriteEnd end = WriteEnd::Failed;
  Refusal refusal = Refusal::None;
  WriteFailure failure = WriteFailure::None;
  StopReason stop = StopReason::None;
  Outcome outcome = Outcome::None;  // the device's last outcome
  bool writeBegun = false;          // the write command went out: the beacon may be changed
  std::optional<std::string> backupPath;
  std::string detail;
  std::optional<DeviceGeneration> madeFor;
  ImageFit fit;  // what the fit check found (the cuts of a DoesNotFit among them)
  // The record asked for, as checked against the beacon (after the cuts and
  // the autoStart rule the user was told of).
  BeaconConfig asked;
};

// Whether the beacon may hold part of the new image: the write went out and
// failed. A write that fails the intent check is whole (its status names the
// field), so it is not counted.
bool MayHoldPartOfWrite(const WriteResult& result);
inline constexpr std::string_view kPartlyWrittenText =
    "the beacon may hold a partly written configuration";

struct WriteEvent {
  enum class Kind {
    BackupKept,        // path: the backup file
    AutoStartSet,      // autoStart set, as disableRx requires it
    Fit,               // fit: what the image makes of the record (not sent when clean)
    ReadingBackAgain,  // the read-back did not match; it is read once more
    StopDeferred,      // a stop request came during the write, which finishes first
  };
  Kind kind;
  std::string path;
  ImageFit fit;
};

class WritePlan {
 public:
  enum class Question { None, AcceptBeacon, ConfirmFindings };

  WritePlan(BeaconDevice& device, WriteRequest request);

  // Starts the identification. True when it started; false when the plan
  // ended at once (the port could not be opened: Result() says so).
  bool Start();
  // One step, from the front end's timer. Does nothing while a question
  // waits or after the end.
  void Tick();
  // A stop request (Ctrl-C, a window closing): honoured at the next tick
  // before the write begins; a write under way finishes and is verified
  // first. Safe to call at any time from the thread that calls Tick().
  void RequestStop();

  bool Done() const { return phase_ == Phase::Done; }
  const WriteResult& Result() const { return result_; }
  // What waits for Accept() or Decline().
  Question Pending() const { return question_; }
  void Accept();
  void Decline();

  // Events since the last call, oldest first.
  std::vector<WriteEvent> TakeEvents();

  // True when the next tick talks to the beacon as part of a write (the
  // write command, the bursts, the read-backs): a front end holds back
  // signals that would cut its serial calls short.
  bool NextTickWrites() const;
  // True from the write command until the verification is over.
  bool WriteUnderWay() const;

  BeaconDevice& device() { return device_; }
  const BeaconDevice& device() const { return device_; }

 private:
  enum class Phase { Idle, Identifying, Identified, Asking, Writing, Settling, ReadingBack, Done };

  void TransferTick();
  void AfterIdentify();
  void KeepBackupAndWrite();
  bool KeepBackup();           // false: the plan ended
  bool Build(bool& askFirst);  // false: the plan ended
  void StartWrite();
  void AfterWrite();
  void Finish(WriteEnd end);
  void Emit(WriteEvent event) { events_.push_back(std::move(event)); }

  BeaconDevice& device_;
  WriteRequest request_;
  Phase phase_ = Phase::Idle;
  Question question_ = Question::None;
  WriteResult result_;
  std::vector<WriteEvent> events_;
  Image outgoing_{};
  ImageFit intentFit_;  // the fit check of result_.asked, for the intent check
  bool stopRequested_ = false;
  bool stopNoted_ = false;
  std::string heldText_;  // the beacon's Morse text as read, for the backup's name
  std::int32_t settleTicks_ = 0;
};

}  // namespace larkbeam
