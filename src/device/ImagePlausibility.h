// Whether an image makes sense in a layout. A configuration file without a
// record of its origin holds no generation, and a file made for the other
// layout decodes into garbage that a beacon would store without complaint,
// so such a file is read in both layouts and each reading judged: only an
// image that holds together the way the layout's own encoder writes it, with
// values a beacon really holds, is plausible.
#pragma once

#include <string>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam {

// The image read in one layout.
struct LayoutReading {
  DeviceGeneration layout = DeviceGeneration::None;  // Gen1, or Gen2 for the shared layout
  bool plausible = false;
  std::string why;      // what makes no sense, when not plausible ("an empty Morse text")
  BeaconConfig config;  // decoded over the defaults
};

// `layout`: Gen1, Gen2 or Gen3.
LayoutReading ReadInLayout(const Image& image, DeviceGeneration layout);

// A reading in a few words: text "MOE", 20 WPM, TX 146.565 MHz, 64 tones.
std::string ReadingSummary(const LayoutReading& reading);

}  // namespace larkbeam
