// Which fields of two configuration records differ. The tones and their count
// are one field: entries past the count are not part of the sequence. When a
// side comes from an image (a file's or a beacon's), the fields its layout
// does not carry are left out, since that side's record holds no value of
// the beacon for them.
#pragma once

#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "record/ConfigFields.h"

namespace larkbeam::record {

// Whether `a` and `b` hold the same value of `field`: floats as the same
// 32-bit float, flags as on or off, tones up to their counts.
bool SameFieldValue(const Field& field, const BeaconConfig& a, const BeaconConfig& b);

// The differing fields in the record's order; toneCount is reported as part
// of tones. `aFrom` and `bFrom`: the generation whose image a side was
// decoded from; None for a record of its own (JSON, defaults).
std::vector<const Field*> DifferingFields(const BeaconConfig& a, const BeaconConfig& b,
                                          DeviceGeneration aFrom = DeviceGeneration::None,
                                          DeviceGeneration bFrom = DeviceGeneration::None);

}  // namespace larkbeam::record
