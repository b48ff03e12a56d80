// An edit on top of an image the beacon (or a file, or a backup) holds: each
// field whose asked value differs from what the image holds gets the whole
// area that field occupies in the layout (a text or tone area up to its
// capacity, both bytes of a pair, one flag bit) from a fresh encoding of the
// asked record; every other byte stays as the image has it. With nothing
// changed the image comes back as it is, so a restore is byte for byte.
#pragma once

#include <string>
#include <vector>

#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam {

struct ImageEdit {
  Image image{};
  // The record fields whose areas were replaced, in the field table's order.
  std::vector<std::string> changed;
};

// `asked` as it is to be encoded (cut already where a cut was accepted);
// `generation` must have a layout.
ImageEdit EditImage(const Image& base, const BeaconConfig& asked, DeviceGeneration generation,
                    bool noLimit);

}  // namespace larkbeam
