// The record for people: one field per line, with the dialog's label and
// unit ("Speed: 20 WPM"), the Morse text quoted and the tones as one list.
#pragma once

#include <string>

#include "config/BeaconConfig.h"

namespace larkbeam::cli {

std::string FormatConfigListing(const BeaconConfig& config);

}  // namespace larkbeam::cli
