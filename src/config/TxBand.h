// The transmit band guard shared by both encoders: unless the no-limit flag is
// set, a transmit frequency outside 144.0..148.0 MHz goes into the image as
// 146.565 MHz. Only the image is affected; the record keeps what the user typed.
#pragma once

#include "config/BeaconConfig.h"

namespace larkbeam {

// The 2-metre band the beacon transmits in (MHz).
inline constexpr float kTxBandLowMHz = 144.0f;
inline constexpr float kTxBandHighMHz = 148.0f;

inline float TxFrequencyForImage(float txFrequency, bool noLimit) {
  // Written as "not inside" so that a NaN is replaced as well.
  if (!noLimit && !(txFrequency >= kTxBandLowMHz && txFrequency <= kTxBandHighMHz))
    return kDefaultFrequency;
  return txFrequency;
}

}  // namespace larkbeam
