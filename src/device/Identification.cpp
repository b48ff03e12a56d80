// Identifying the attached beacon: send ESC 'V', collect the reply for seven
// ticks, classify it, and go on to read or write, retry, or give up.
#include "device/BeaconDevice.h"
#include "device/VersionClassifier.h"

namespace larkbeam {

namespace {

constexpr std::uint8_t kIdentifyCommand[] = {0x1B, 'V'};
constexpr std::uint8_t kReadCommand[] = {0x1B, 'U'};
constexpr std::uint8_t kWriteCommand[] = {0x1B, 'D', 0xAA, 'U'};
// The reply is collected over this many ticks before it is classified.
constexpr std::int32_t kIdentifyTicks = 7;
// Attempts after the first for a reply that is not recognised.
constexpr std::int32_t kRetries = 2;

}  // namespace

void BeaconDevice::StartIdentify(TransferState goal) {
  if (port_.Open()) {
    // Nothing starts; a transfer under way keeps its state and goes on.
    status = port_.lastError;
    return;
  }
  state = goal;
  tickCount = 0;
  versionText.clear();
  status = "Reading Version";
  port_.Write(kIdentifyCommand, sizeof kIdentifyCommand, 0);
}

bool BeaconDevice::IdentifyStep() {
  port_.Drain([this](std::uint8_t byte) { versionText.push_back(static_cast<char>(byte)); });
  if (tickCount < kIdentifyTicks) return false;

  port_.Close();
  const VersionClass found = ClassifyVersion(versionText);
  switch (found.kind) {
    case VersionClass::Kind::Recognised:
      generation = found.generation;
      tickCount = 0;
      if (state == TransferState::IdentifyThenRead) {
        status = "Reading Config";
        state = TransferState::Reading;
        rxLength = 0;
        // A failed open shows at the end of the transfer as "Config not read ".
        port_.Open();
        port_.Write(kReadCommand, sizeof kReadCommand, 10);
      } else if (state == TransferState::IdentifyThenWrite) {
        status = "Writing Config : ";
        state = TransferState::Writing;
        port_.Open();
        port_.Write(kWriteCommand, sizeof kWriteCommand, 10);
        writePos = 0;
      } else {
        status = "Version Read : \"" + versionText + "\"";
        state = TransferState::Idle;
      }
      break;
    case VersionClass::Kind::Unknown: {
      const std::int32_t attempts = retryCount;
      ++retryCount;
      if (attempts < kRetries) {
        StartIdentify(state);
      } else {
        status = "Larkbeam not found : (" + versionText + ")";
        state = TransferState::Idle;
      }
      break;
    }
    case VersionClass::Kind::Incompatible:
      status = "Incompatible version (" + versionText + ")";
      state = TransferState::Idle;
      break;
  }
  return true;
}

}  // namespace larkbeam
