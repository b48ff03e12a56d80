// What a write would do to the values as typed, in the form's words: the
// typed text by the record's grammar (record/NumberGrammar.h), the tone
// entries by record/ToneEntries.h and the other fields by the one fit check
// (device/ImageFit.h). A tone list entry the beacon would take for the end of
// the list is refused, and every field the beacon will hold otherwise than
// typed gets a line, as the command-line tool warns about them. The Windows
// program writes as it always has and does not use this.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "ui/FormSnapshot.h"
#include "ui/FormTransfer.h"

namespace larkbeam::ui {

// The first text field whose typed text is not wholly what the field takes:
// a number field that is not entirely a number of its kind ("146,565",
// "47 11"), a tone list entry that is not a whole number ("2O", "12.5"), a
// character the beacon cannot hold. (An empty tone list is no tones.) Worded with the field's
// caption and the text as typed. Disabled fields are not looked at.
std::optional<std::string> TypedTextRefusal(const FormSnapshot& typed);

// Why the tone list cannot be written ("Tones: entry 2 is 0, ..."), if so.
// The list is taken as far as `capacities` carry it, as the record reads it.
std::optional<std::string> ToneListRefusal(const FormSnapshot& typed,
                                           const FormCapacities& capacities);

// One line per enabled field that `generation` will hold otherwise than
// `typed` says, "Tone: 300 typed; the beacon will hold 255". `config` is the
// record read from `typed` with `capacities`.
// With `base`, the record of the image the write starts from, a field that
// holds the base's value is left out: its bytes go out as the base has them.
std::vector<std::string> ChangesOnWrite(const FormSnapshot& typed, const BeaconConfig& config,
                                        DeviceGeneration generation, bool noLimit,
                                        const FormCapacities& capacities,
                                        const std::optional<BeaconConfig>& base = std::nullopt);

}  // namespace larkbeam::ui
