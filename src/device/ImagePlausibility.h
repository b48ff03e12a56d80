// Whether an image makes sense in a layout: a configuration file records no
// generation, and a file made for the other layout decodes into garbage that a
// beacon would store without complaint.
#pragma once

#include <optional>
#include <string>

#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam {

// True when the image, decoded in the layout of `generation`, has a Morse
// text of characters that Morse code has and frequencies inside the bands the
// beacon works in.
bool LooksPlausible(const Image& image, DeviceGeneration generation);

// The generation whose layout the image fits when it makes no sense in the
// layout of `generation` but does in the other; nothing otherwise.
std::optional<DeviceGeneration> LooksMadeFor(const Image& image, DeviceGeneration generation);

// How every front end says it: "looks made for a generation 1 beacon", or
// "... a generation 2 or 3 beacon" (they share a layout).
std::string LooksMadeForText(DeviceGeneration madeFor);

}  // namespace larkbeam
