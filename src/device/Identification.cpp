// Identifying the attached beacon: send ESC 'V', collect the reply for seven
// ticks, classify it, and go on to read or write, retry, or give up.
#include "device/BeaconDevice.h"
#include "device/VersionClassifier.h"
#include "serial/ProtocolConstants.h"

namespace larkbeam {

bool BeaconDevice::StartFreshIdentify(TransferState goal) {
  retryCount_ = 0;
  StartIdentify(goal);
  return outcome_ != Outcome::PortOpenFailed;
}

void BeaconDevice::StartIdentify(TransferState goal) {
  if (!port_.Open()) {
    // Nothing starts; a transfer under way keeps its state and goes on.
    Report(Outcome::PortOpenFailed, port_.lastError());
    return;
  }
  state_ = goal;
  tickCount_ = 0;
  versionText_.clear();
  Report(Outcome::ReadingVersion);
  port_.Write(protocol::kIdentifyCommand.data(), protocol::kIdentifyCommand.size(),
              protocol::kIdentifyPaceMs);
}

void BeaconDevice::SendCommand(const std::uint8_t* bytes, std::int32_t count) {
  // A failed open shows at the end of the transfer (ConfigNotRead, or a
  // failed verification).
  port_.Open();
  port_.Write(bytes, count, protocol::kCommandPaceMs);
}

bool BeaconDevice::WriteTargetFound(DeviceGeneration found) const {
  if (!SameLayout(found, writeGeneration_)) return false;
  return !writeSameBeacon_ || (found == writeGeneration_ && versionText_ == writeVersionText_);
}

bool BeaconDevice::IdentifyStep() {
  port_.Drain([this](std::uint8_t byte) { versionText_.push_back(static_cast<char>(byte)); });
  if (tickCount_ < protocol::kIdentifyTicks) return false;

  port_.Close();
  const VersionClass found = ClassifyVersion(versionText_);
  switch (found.kind) {
    case VersionClass::Kind::Recognised:
      generation_ = found.generation;
      tickCount_ = 0;
      if (state_ == TransferState::IdentifyThenRead) {
        Report(Outcome::ReadingConfig);
        state_ = TransferState::Reading;
        rxLength_ = 0;
        SendCommand(protocol::kReadCommand.data(), protocol::kReadCommand.size());
      } else if (state_ == TransferState::IdentifyThenWrite &&
                 !WriteTargetFound(found.generation)) {
        // The image was built for another beacon's layout (and, from
        // StartWriteImage, its contents): a beacon swapped in since must not
        // be sent it. The Windows program says so in its own short manner.
        if (writeSameBeacon_)
          Report(Outcome::BeaconChanged, versionText_);
        else
          Report(Outcome::LayoutChanged);
        state_ = TransferState::Idle;
      } else if (state_ == TransferState::IdentifyThenWrite) {
        writeProgress_.clear();
        Report(Outcome::WritingConfig, writeProgress_);
        state_ = TransferState::Writing;
        SendCommand(protocol::kWriteCommand.data(), protocol::kWriteCommand.size());
        writePos_ = 0;
      } else {
        Report(Outcome::VersionRead, versionText_);
        state_ = TransferState::Idle;
      }
      break;
    case VersionClass::Kind::Unknown: {
      const std::int32_t attempts = retryCount_;
      ++retryCount_;
      if (attempts < protocol::kIdentifyRetries) {
        StartIdentify(state_);
      } else {
        Report(Outcome::NotFound, versionText_);
        state_ = TransferState::Idle;
      }
      break;
    }
    case VersionClass::Kind::Incompatible:
      Report(Outcome::Incompatible, versionText_);
      state_ = TransferState::Idle;
      break;
  }
  return true;
}

}  // namespace larkbeam
