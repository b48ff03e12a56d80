// The record for people: one field per line, with the dialog's label and
// unit ("Speed: 20 WPM"), the Morse text quoted and the tones as one list.
#pragma once

#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "record/ConfigFields.h"

namespace larkbeam::record {

std::string FormatConfigListing(const BeaconConfig& config);

// One field's value as the listing shows it, with its unit ("20 WPM").
std::string FormatFieldValue(const Field& field, const BeaconConfig& config);

// The fields that differ (record/ConfigDiff.h), one a line, each by its name
// with the values as the listing shows them: "speed: 20 WPM -> 25 WPM".
std::string FormatDifferences(const std::vector<const Field*>& differing, const BeaconConfig& a,
                              const BeaconConfig& b);

}  // namespace larkbeam::record
