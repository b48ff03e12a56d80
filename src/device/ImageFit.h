// What a record becomes in a generation's image: the record is encoded in that
// layout and decoded back, and every field that does not come back as given is
// named. A Morse text or tone list that had to be cut is reported apart, with
// the most the layout holds, because the tool refuses it unless the cut is
// asked for; any other difference (a value the layout cannot hold, a setting
// the generation lacks: GenerationSettings.h) becomes a warning. Nothing here
// changes the bytes.
#pragma once

#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"

namespace larkbeam {

// One field that will not come back as given. Values are in the record's
// JSON form; front ends word them.
struct FitFinding {
  enum class Kind {
    Cut,            // morseText or tones: given and held are counts (characters, tones)
    Changed,        // the beacon will hold `held` instead
    NoSuchSetting,  // the generation has no such setting; held is empty
  };
  Kind kind = Kind::Changed;
  std::string field;  // the record field's name
  std::string given;
  std::string held;
  // A cut of the tones where the tones share their area with the Morse text:
  // how many fit depends on the text.
  bool heldWithText = false;
};

struct ImageFit {
  DeviceGeneration generation = DeviceGeneration::None;
  // Cuts first, then one finding per other field, in the field table's order.
  std::vector<FitFinding> findings;
  // The record with its Morse text and tone list cut as the image cuts them.
  BeaconConfig cutConfig;
  // The record as the beacon will hold it: the image decoded over the given
  // record (a field the layout lacks keeps its given value).
  BeaconConfig held;

  bool HasCuts() const;
};

// `generation` must be Gen1, Gen2 or Gen3.
ImageFit FitImage(const BeaconConfig& config, DeviceGeneration generation, bool noLimit);

}  // namespace larkbeam
