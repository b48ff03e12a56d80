// How far a write has got (see WriteProgress.h).
#include "device/WriteProgress.h"

#include <algorithm>

#include "serial/ProtocolConstants.h"

namespace larkbeam {

double WriteProgress(const BeaconDevice& device) {
  const double read = std::min(device.rxLength(), 256) / 256.0;
  switch (device.state()) {
    case TransferState::Idle:
      return 0;
    case TransferState::IdentifyOnly:
    case TransferState::IdentifyThenRead:
    case TransferState::IdentifyThenWrite:
      return 0.05;
    case TransferState::Reading:
      return 0.1 + 0.2 * read;
    case TransferState::Writing: {
      // One '*' in the status per burst sent.
      const auto bursts = std::count(device.status().begin(), device.status().end(), '*');
      return 0.35 + 0.45 * static_cast<double>(bursts) / (256.0 / protocol::kBurstSize);
    }
    case TransferState::Verifying:
      return 0.8 + 0.2 * read;
  }
  return 0;
}

}  // namespace larkbeam
