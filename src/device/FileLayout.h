// Which layout a configuration file is read in when it is compared with a
// beacon or another file: a file records no generation, so the layout is the
// one the user names, else the beacon's. Taken from the beacon, the layout
// may not be the one the file was made for, and its decode would be garbage
// compared field by field: such a file is refused.
#pragma once

#include <optional>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"
#include "config/Outcome.h"

namespace larkbeam {

// The layout: `asked` unless None, else the last of `beacons` (the
// generations of the beacons taking part); None when neither gives one.
DeviceGeneration FileLayout(DeviceGeneration asked, const std::vector<DeviceGeneration>& beacons);

struct FileInLayout {
  enum class Problem {
    None,          // `config` holds the file's record
    NoLayout,      // no layout was asked for and no beacon gives one
    MadeForOther,  // made for `madeFor`, not the beacon's layout
    NotDecoded,    // the decode failed: `outcome`
  };
  Problem problem = Problem::None;
  std::optional<DeviceGeneration> madeFor;
  Outcome outcome = Outcome::None;
};

// Decodes the file's `image` in `layout` into `config`. `asked`: the layout
// was named by the user, who may read any file in any layout.
FileInLayout ReadFileInLayout(const Image& image, DeviceGeneration layout, bool asked,
                              BeaconConfig& config);

}  // namespace larkbeam
