// The one object that stands for the attached beacon: the identified
// generation, the configuration record, the received and outgoing images, the
// transfer under way and its outcome. Transfers are a small state machine
// advanced one step per 100 ms tick by the front end's timer.
//
// Front ends read the outcome (a typed value, see config/Outcome.h) to decide
// what happened and show status() to the user; they start transfers only
// through StartFreshIdentify and PrepareWrite. The transfer's counters are the
// device's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "config/ImageCodec.h"
#include "config/Outcome.h"
#include "device/TransferState.h"
#include "serial/SerialPort.h"

namespace larkbeam {

// What PrepareWrite did.
enum class WriteStart {
  Started,        // the identify-then-write is under way
  PortNotOpened,  // nothing under way: the outcome is PortOpenFailed
  NothingToSend,  // a cut, or no generation: the record now as the image holds it
};

class BeaconDevice {
 public:
  explicit BeaconDevice(SerialPort& port);

  // The generation the last identification found (None before one).
  DeviceGeneration generation() const { return generation_; }
  // The configuration record: what was read, loaded or verified, or what the
  // front end set to be written or saved.
  const BeaconConfig& config() const { return config_; }
  void SetConfig(const BeaconConfig& config) { config_ = config; }
  // The last identification reply, as received.
  const std::string& versionText() const { return versionText_; }
  // The received image (read, read-back or loaded file).
  const Image& rxImage() const { return rxImage_; }
  // The outgoing image (write or saved file).
  const Image& txImage() const { return txImage_; }
  // The no-limit switch, set by the front end from what the user asked for
  // ("/NOLIMIT", --no-limit); every encoding of the record uses it.
  bool noLimit() const { return noLimit_; }
  void SetNoLimit(bool noLimit) { noLimit_ = noLimit; }

  // Starts a fresh identification with `goal` (IdentifyOnly, IdentifyThenRead
  // or IdentifyThenWrite), the retries counted from 0, as every front-end
  // command does. Returns true when it started; false when the port could not
  // be opened (the outcome is then PortOpenFailed with the port's message, and
  // a transfer under way keeps its state and goes on).
  bool StartFreshIdentify(TransferState goal);

  // Opens the port and sends the identify command, keeping the retry count
  // (the sequencer's own retry step). Front ends use StartFreshIdentify.
  void StartIdentify(TransferState goal);
  // One step of the transfer. True when a step ended with this tick (an
  // identification, a read or a verification): its outcome is reported and
  // the form must show it.
  bool Tick();
  // Encodes config into txImage by generation and starts a fresh
  // identify-then-write. After a cut or with no generation nothing starts and
  // the record is decoded from the image as it would be stored. The write's
  // identification must find a beacon of the layout the image was encoded
  // for; one of the other layout ends it with LayoutChanged before the write
  // command (another beacon of the same layout is written, as the Windows
  // program always has).
  WriteStart PrepareWrite();
  // Takes `image`, built for the beacon identified last, as the outgoing
  // image and starts a fresh identify-then-write that sends it as it is.
  // The write's identification must find that same beacon (generation and
  // identification text); any other reply ends it with BeaconChanged before
  // the write command. True when it started; false when the port could not
  // be opened (outcome PortOpenFailed).
  bool StartWriteImage(const Image& image);
  // Ends the transfer under way where it stands (a front end that stops, or
  // a port that failed): the port is closed and the state is Idle; the
  // outcome stays as it was.
  void Abandon();
  // Decodes rxImage (rxLength bytes of it) by generation into config.
  void DecodeImage();
  // Compares the read-back with txImage; on a match decodes it.
  void VerifyImage();
  // Reads the image back once more after a verification that failed, without
  // writing again: opens the port, sends the read command and collects the
  // reply over the seven ticks of a read (so a reply that pauses or starts
  // late is still taken in whole), then verifies it against txImage. Returns
  // false when the port could not be opened (outcome PortOpenFailed). The
  // dialog never calls it.
  bool StartReadBack();

  // Encodes config into txImage by generation, with noLimit (for saving).
  EncodeResult EncodeOutgoing();
  // Takes `image` as a whole received image (from a file) and decodes it by
  // generation. Returns the decode's outcome (ReadOk, or ReadVersionFirst with
  // nothing changed when no generation is identified).
  Outcome AcceptImage(const Image& image);

  // Records how an operation ended (or how far a transfer has got) and sets
  // the status text from the one table; `detail` as StatusText takes it.
  void Report(Outcome outcome, std::string_view detail = {});

  Outcome outcome() const { return outcome_; }
  // The status text the user sees; always the text of outcome().
  const std::string& status() const { return status_; }
  TransferState state() const { return state_; }
  // Timer ticks since the transfer's last command (saturating).
  std::int32_t tickCount() const { return tickCount_; }
  // Identification attempts after the first since the last fresh start.
  std::int32_t retryCount() const { return retryCount_; }
  // Bytes received for the image under way; only the first 256 are stored.
  std::int32_t rxLength() const { return rxLength_; }

  // From the first burst until the read-back has been verified: a write that
  // must not be interrupted or altered.
  bool WriteInProgress() const {
    return state_ == TransferState::Writing || state_ == TransferState::Verifying;
  }

  SerialPort& port() { return port_; }

 private:
  // Tests put the device in a given state without a beacon.
  friend struct BeaconDeviceTestAccess;

  // The three kinds of tick; each returns true when its step ended.
  bool IdentifyStep();  // Identification.cpp
  bool ReceiveStep();
  bool SendStep();
  // Stores one received byte; bytes past the image are counted, not stored.
  void Receive(std::uint8_t byte);
  // Reopens the port and sends a read or write command (after identifying).
  void SendCommand(const std::uint8_t* bytes, std::int32_t count);
  // Whether the write's identification, which found `found`, found what the
  // outgoing image was made for (Identification.cpp).
  bool WriteTargetFound(DeviceGeneration found) const;

  SerialPort& port_;
  DeviceGeneration generation_ = DeviceGeneration::None;
  BeaconConfig config_;
  std::string versionText_;
  // What txImage was made for: the generation it was encoded for (its layout
  // must answer the write's identification), and for an image from
  // StartWriteImage the very beacon (generation and identification text).
  DeviceGeneration writeGeneration_ = DeviceGeneration::None;
  bool writeSameBeacon_ = false;
  std::string writeVersionText_;
  Image rxImage_{};
  Image txImage_{};
  bool noLimit_ = false;
  TransferState state_ = TransferState::Idle;
  Outcome outcome_ = Outcome::None;
  std::string status_;
  std::string writeProgress_;  // one '*' per burst sent
  std::int32_t retryCount_ = 0;
  std::int32_t tickCount_ = 0;
  std::int32_t rxLength_ = 0;
  std::uint32_t writePos_ = 0;
};

}  // namespace larkbeam
