// What a record becomes in a generation's image: the record is encoded in that
// layout and decoded back, and every field that does not come back as given is
// named. A Morse text or tone list that had to be cut is reported apart, with
// the most the layout holds, because the tool refuses it unless the cut is
// asked for; any other difference (a value the layout cannot hold, a setting
// the generation lacks) becomes a warning. Nothing here changes the bytes.
#pragma once

#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"

namespace larkbeam {

struct ImageFit {
  // "morseText: 75 characters, but a generation 2 beacon holds at most 60",
  // and the like for tones; empty when nothing had to be cut.
  std::vector<std::string> cuts;
  // "speed: 300 given; the beacon will hold 30", one per field.
  std::vector<std::string> warnings;
  // The record with its Morse text and tone list cut as the image cuts them.
  BeaconConfig cutConfig;
};

// `generation` must be Gen1, Gen2 or Gen3.
ImageFit FitImage(const BeaconConfig& config, DeviceGeneration generation, bool noLimit);

}  // namespace larkbeam
