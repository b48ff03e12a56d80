// The one object that stands for the attached beacon: the identified
// generation, the configuration record, the received and outgoing images, the
// transfer under way and the status text. Transfers are a small state machine
// advanced one step per 100 ms tick by the front end's timer.
#pragma once

#include <cstdint>
#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "device/TransferState.h"
#include "serial/SerialPort.h"

namespace larkbeam {

class BeaconDevice {
 public:
  explicit BeaconDevice(SerialPort& port);

  DeviceGeneration generation = DeviceGeneration::None;
  BeaconConfig config;
  std::int32_t retryCount = 0;
  TransferState state = TransferState::Idle;
  std::int32_t tickCount = 0;
  std::string versionText;
  Image rxImage{};
  Image txImage{};
  std::int32_t rxLength = 0;  // bytes received; only the first 256 are stored
  std::uint32_t writePos = 0;
  std::string status;

  // Opens the port and sends the identify command; goal is IdentifyOnly,
  // IdentifyThenRead or IdentifyThenWrite. On an open failure only the status
  // changes (to the port's lastError).
  void StartIdentify(TransferState goal);
  // One step of the transfer; true when the form must be refreshed.
  bool Tick();
  // Encodes config into txImage by generation and starts identify-then-write;
  // true (nothing started) after a cut or with no generation.
  bool PrepareWrite();
  void DecodeImage();
  void VerifyImage();
  // Reads the image back once more after a verification that failed, without
  // writing again: opens the port, sends the read command and collects the
  // reply over the seven ticks of a read (so a reply that pauses or starts
  // late is still taken in whole), then verifies it against txImage. On an
  // open failure only the status changes. The dialog never calls it.
  void StartReadBack();

  // From the first burst until the read-back has been verified: a write that
  // must not be interrupted or altered.
  bool WriteInProgress() const {
    return state == TransferState::Writing || state == TransferState::Verifying;
  }

  SerialPort& port() { return port_; }

 private:
  // The three kinds of tick; each returns the tick's refresh flag.
  bool IdentifyStep();  // Identification.cpp
  bool ReceiveStep();
  bool SendStep();
  // Stores one received byte; bytes past the image are counted, not stored.
  void Receive(std::uint8_t byte);

  SerialPort& port_;
};

}  // namespace larkbeam
