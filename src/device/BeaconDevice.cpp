// The transfer sequencer: one step per timer tick. Reading and verifying drain
// the line into the received image; writing sends one 32-byte burst per tick
// and then asks for the read-back. Also decoding by generation, verification
// and the preparation of a write.
#include "device/BeaconDevice.h"

#include <limits>

#include "serial/ProtocolConstants.h"

namespace larkbeam {

BeaconDevice::BeaconDevice(SerialPort& port) : port_(port) {}

void BeaconDevice::Report(Outcome outcome, std::string_view detail) {
  outcome_ = outcome;
  status_ = StatusText(outcome, detail);
}

bool BeaconDevice::Tick() {
  // Saturates so that a program left idle for years stays well defined.
  if (tickCount_ < std::numeric_limits<std::int32_t>::max()) ++tickCount_;
  switch (state_) {
    case TransferState::IdentifyOnly:
    case TransferState::IdentifyThenRead:
    case TransferState::IdentifyThenWrite:
      return IdentifyStep();
    case TransferState::Reading:
    case TransferState::Verifying:
      return ReceiveStep();
    case TransferState::Writing:
      return SendStep();
    default:
      return false;
  }
}

void BeaconDevice::Receive(std::uint8_t byte) {
  // rxLength goes on counting past the image so that an overlong reply is
  // rejected by its length, but nothing is ever stored beyond the image.
  if (rxLength_ >= 0 && static_cast<std::size_t>(rxLength_) < rxImage_.size()) {
    rxImage_[static_cast<std::size_t>(rxLength_)] = byte;
  }
  if (rxLength_ < std::numeric_limits<std::int32_t>::max()) ++rxLength_;
}

bool BeaconDevice::ReceiveStep() {
  port_.Drain([this](std::uint8_t byte) { Receive(byte); });
  if (tickCount_ < protocol::kReceiveTicks) return false;

  if (rxLength_ == 0) {
    Report(Outcome::ConfigNotRead);
  } else if (state_ == TransferState::Reading) {
    DecodeImage();
  } else {
    VerifyImage();
  }
  state_ = TransferState::Idle;
  port_.Close();
  return true;
}

bool BeaconDevice::SendStep() {
  if (writePos_ < txImage_.size()) {
    writeProgress_ += '*';
    Report(Outcome::WritingConfig, writeProgress_);
    port_.Write(txImage_.data() + writePos_, protocol::kBurstSize, protocol::kBurstPaceMs);
    writePos_ += protocol::kBurstSize;
    return false;
  }
  // tickCount is deliberately not reset: the first verifying tick is already
  // past the end, so the whole read-back is collected by one drain.
  port_.Write(protocol::kReadCommand.data(), protocol::kReadCommand.size(),
              protocol::kCommandPaceMs);
  rxLength_ = 0;
  Report(Outcome::VerifyingConfig);
  state_ = TransferState::Verifying;
  return false;
}

bool BeaconDevice::StartReadBack() {
  if (!port_.Open()) {
    Report(Outcome::PortOpenFailed, port_.lastError());
    return false;
  }
  state_ = TransferState::Verifying;
  tickCount_ = 0;
  rxLength_ = 0;
  Report(Outcome::VerifyingConfig);
  port_.Write(protocol::kReadCommand.data(), protocol::kReadCommand.size(),
              protocol::kCommandPaceMs);
  return true;
}

void BeaconDevice::DecodeImage() {
  Report(DecodeByGeneration(generation_, rxImage_, rxLength_, config_));
}

void BeaconDevice::VerifyImage() {
  if (rxLength_ != static_cast<std::int32_t>(rxImage_.size())) {
    Report(Outcome::VerifyFailedSize);
    return;
  }
  if (rxImage_ != txImage_) {
    Report(Outcome::VerifyFailed);
    return;
  }
  // The record then holds the values as the beacon now stores them.
  DecodeImage();
  Report(Outcome::WrittenOk);
}

WriteStart BeaconDevice::PrepareWrite() {
  // Any beacon of the layout the image is encoded in takes it; another
  // layout would take its bytes for other fields.
  writeGeneration_ = generation_;
  writeSameBeacon_ = false;
  writeVersionText_.clear();
  if (EncodeByGeneration(generation_, config_, noLimit_, txImage_) == EncodeResult::Encoded) {
    return StartFreshIdentify(TransferState::IdentifyThenWrite) ? WriteStart::Started
                                                                : WriteStart::PortNotOpened;
  }
  // Nothing to send: show the user what the image really holds (the shortened
  // text and tones), or ReadVersionFirst when there is no generation.
  retryCount_ = 0;
  rxImage_ = txImage_;
  rxLength_ = static_cast<std::int32_t>(rxImage_.size());
  DecodeImage();
  return WriteStart::NothingToSend;
}

bool BeaconDevice::StartWriteImage(const Image& image) {
  txImage_ = image;
  writeGeneration_ = generation_;
  writeSameBeacon_ = true;
  writeVersionText_ = versionText_;
  return StartFreshIdentify(TransferState::IdentifyThenWrite);
}

void BeaconDevice::Abandon() {
  state_ = TransferState::Idle;
  if (port_.IsOpen()) port_.Close();
}

EncodeResult BeaconDevice::EncodeOutgoing() {
  return EncodeByGeneration(generation_, config_, noLimit_, txImage_);
}

Outcome BeaconDevice::AcceptImage(const Image& image) {
  // Without a layout nothing is taken: the received image may belong to a
  // transfer under way.
  if (generation_ == DeviceGeneration::None) {
    Report(Outcome::ReadVersionFirst);
    return outcome_;
  }
  rxImage_ = image;
  rxLength_ = static_cast<std::int32_t>(rxImage_.size());
  DecodeImage();
  return outcome_;
}

}  // namespace larkbeam
