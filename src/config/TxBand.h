// The transmit band guard shared by both encoders: unless the no-limit flag is
// set, a transmit frequency outside 144.0..148.0 MHz goes into the image as
// 146.565 MHz. Only the image is affected; the record keeps what the user typed.
#pragma once

#include "config/BeaconConfig.h"

namespace larkbeam {

inline float TxFrequencyForImage(float txFrequency, bool noLimit) {
  // Written as "not inside" so that a NaN is replaced as well.
  if (!noLimit && !(txFrequency >= 144.0f && txFrequency <= 148.0f)) return kDefaultFrequency;
  return txFrequency;
}

}  // namespace larkbeam
