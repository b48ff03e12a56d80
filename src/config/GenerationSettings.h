// Which settings each beacon generation has: the one table of it. A layout
// carries the bytes of every setting that some generation of that layout
// has, so generation 3, which has no TX or RX frequency, still has their
// bytes in the image it shares with generation 2 (its beacon ignores them).
// The codecs, the fit check, the comparison of records and the form's
// enabling all ask here.
#pragma once

#include <string_view>

#include "config/DeviceGeneration.h"

namespace larkbeam {

// Whether a beacon of `generation` has the setting held in the record field
// `field` (the record's own name, "txFrequency"). No generation has any.
bool HasSetting(DeviceGeneration generation, std::string_view field);

// Whether the image layout of `generation` has bytes for `field`.
bool LayoutCarries(DeviceGeneration generation, std::string_view field);

// Whether some generation lacks `field`: a control the form enables by
// generation.
bool DependsOnGeneration(std::string_view field);

}  // namespace larkbeam
