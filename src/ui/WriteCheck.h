// What a write would do to the values as typed, worded for the window: a tone
// list entry the beacon would take for the end of the list is refused, and
// every field the beacon will hold otherwise than typed gets a line, as the
// command-line tool warns about them. The Windows program writes as it always
// has and does not use this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "ui/FormSnapshot.h"

namespace larkbeam::ui {

// Why the tone list cannot be written ("Tones: entry 2 is 0, ..."), if so.
std::optional<std::string> ToneListRefusal(const FormSnapshot& typed);

// One line per enabled field that `generation` will hold otherwise than
// `typed` says, "Tone: 300 typed; the beacon will hold 255". `config` is the
// record read from `typed`.
std::vector<std::string> ChangesOnWrite(const FormSnapshot& typed, const BeaconConfig& config,
                                        DeviceGeneration generation, bool noLimit);

}  // namespace larkbeam::ui
