// How far a write has got, for a front end's progress bar: read from its
// device's state, the bytes read so far and the bursts its status shows.
#pragma once

#include "device/BeaconDevice.h"

namespace larkbeam {

// From 0 to 1.
double WriteProgress(const BeaconDevice& device);

}  // namespace larkbeam
