// The transfer sequencer: one step per timer tick. Reading and verifying drain
// the line into the received image; writing sends one 32-byte burst per tick
// and then asks for the read-back. Also decoding by generation, verification
// and the preparation of a write.
#include "device/BeaconDevice.h"

#include <limits>

#include "config/Gen1Image.h"
#include "config/Gen2Image.h"
#include "config/NoLimit.h"
#include "config/StatusTexts.h"

namespace larkbeam {

namespace {

constexpr std::uint8_t kReadCommand[] = {0x1B, 'U'};
constexpr std::uint32_t kBurstSize = 32;
constexpr std::uint32_t kBurstPaceMs = 20;
constexpr std::uint32_t kCommandPaceMs = 10;
// Reading ends on this tick after the read command.
constexpr std::int32_t kReceiveTicks = 7;

}  // namespace

BeaconDevice::BeaconDevice(SerialPort& port) : port_(port) {}

bool BeaconDevice::Tick() {
  // Saturates so that a program left idle for years stays well defined.
  if (tickCount < std::numeric_limits<std::int32_t>::max()) ++tickCount;
  switch (state) {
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
  if (rxLength >= 0 && static_cast<std::size_t>(rxLength) < rxImage.size()) {
    rxImage[static_cast<std::size_t>(rxLength)] = byte;
  }
  if (rxLength < std::numeric_limits<std::int32_t>::max()) ++rxLength;
}

bool BeaconDevice::ReceiveStep() {
  port_.Drain([this](std::uint8_t byte) { Receive(byte); });
  if (tickCount < kReceiveTicks) return false;

  if (rxLength == 0) {
    status = "Config not read ";
  } else if (state == TransferState::Reading) {
    DecodeImage();
  } else {
    VerifyImage();
  }
  state = TransferState::Idle;
  port_.Close();
  return true;
}

bool BeaconDevice::SendStep() {
  if (writePos < txImage.size()) {
    status += "*";
    port_.Write(txImage.data() + writePos, kBurstSize, kBurstPaceMs);
    writePos += kBurstSize;
    return false;
  }
  // tickCount is deliberately not reset: the first verifying tick is already
  // past the end, so the whole read-back is collected by one drain.
  port_.Write(kReadCommand, sizeof kReadCommand, kCommandPaceMs);
  rxLength = 0;
  status = "Verifying Config";
  state = TransferState::Verifying;
  return false;
}

void BeaconDevice::StartReadBack() {
  if (port_.Open()) {
    status = port_.lastError;
    return;
  }
  state = TransferState::Verifying;
  tickCount = 0;
  rxLength = 0;
  status = "Verifying Config";
  port_.Write(kReadCommand, sizeof kReadCommand, kCommandPaceMs);
}

void BeaconDevice::DecodeImage() {
  switch (generation) {
    case DeviceGeneration::Gen1:
      DecodeGen1Image(rxImage, rxLength, config, status);
      break;
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      DecodeGen2Image(rxImage, rxLength, config, status);
      break;
    default:
      status = status::kReadVersionFirst;
      break;
  }
}

void BeaconDevice::VerifyImage() {
  if (rxLength != static_cast<std::int32_t>(rxImage.size())) {
    status = "Verify FAILED SIZE";
    return;
  }
  if (rxImage != txImage) {
    status = "Verify Failed";
    return;
  }
  // The record then holds the values as the beacon now stores them.
  DecodeImage();
  status = "Config Written Successfully!";
}

bool BeaconDevice::PrepareWrite() {
  retryCount = 0;
  bool cut = false;
  switch (generation) {
    case DeviceGeneration::Gen1:
      cut = EncodeGen1Image(config, NoLimit(), txImage);
      break;
    case DeviceGeneration::Gen2:
    case DeviceGeneration::Gen3:
      cut = EncodeGen2Image(config, NoLimit(), txImage);
      break;
    default:
      cut = true;  // nothing to send without a layout
      break;
  }
  if (!cut) {
    StartIdentify(TransferState::IdentifyThenWrite);
    return false;
  }
  // Show the user what the image really holds (the shortened text and tones),
  // or "Read Version First" when there is no generation.
  rxImage = txImage;
  rxLength = static_cast<std::int32_t>(rxImage.size());
  DecodeImage();
  return true;
}

}  // namespace larkbeam
