// What the fit check found (device/ImageFit.h), in the lines every front end
// shows: the command-line tool (each after "larkbeam: "), a fleet's report
// and the page's event rows. A cut that is not asked for refuses the write;
// everything else is a warning. What a front end can add to a refused cut
// (the option that asks for it) comes in as data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/DeviceGeneration.h"
#include "device/ImageFit.h"

namespace larkbeam::words {

// "a generation 2 beacon"
std::string BeaconOf(DeviceGeneration generation);

// "morseText: 75 characters, but a generation 2 beacon holds at most 60".
std::string CutText(const FitFinding& cut, DeviceGeneration generation);

// The auto-start rule's note, when it changed what is written.
inline constexpr std::string_view kAutoStartNote = "note: autoStart set, as disableRx requires it";

struct FitLines {
  // A cut was found and not asked for: the lines are the refusals.
  bool refused = false;
  // Refused: one line per cut, "CUT; <cutOption>". Otherwise one line per
  // finding: "warning: CUT, cut", "warning: F: G given; the beacon will hold
  // H", "warning: F: G given; a generation N beacon has no such setting".
  std::vector<std::string> lines;
};

// `truncate`: the cut was asked for. `cutOption`: how to ask for it
// ("--truncate cuts it"); empty: nothing is added.
FitLines WordFit(const ImageFit& fit, bool truncate, std::string_view cutOption);

}  // namespace larkbeam::words
