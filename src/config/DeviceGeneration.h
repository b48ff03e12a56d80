// Which beacon generation has been identified, and so which image layout applies.
#pragma once

#include <cstdint>

namespace larkbeam {

enum class DeviceGeneration : std::int32_t {
  None = 0,  // nothing identified yet
  Gen1 = 1,  // first-generation layout
  Gen2 = 2,  // second-generation layout
  Gen3 = 3,  // second-generation layout, fewer editable controls
};

}  // namespace larkbeam
