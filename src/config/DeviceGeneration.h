// Which beacon generation has been identified, and so which image layout applies.
#pragma once

#include <cstdint>
#include <string>

namespace larkbeam {

enum class DeviceGeneration : std::int32_t {
  None = 0,  // nothing identified yet
  Gen1 = 1,  // first-generation layout
  Gen2 = 2,  // second-generation layout
  Gen3 = 3,  // second-generation layout, fewer editable controls
};

// Whether two identified generations share one image layout (2 and 3 do).
constexpr bool SameLayout(DeviceGeneration a, DeviceGeneration b) {
  const auto layout = [](DeviceGeneration g) { return g == DeviceGeneration::Gen1 ? 1 : 2; };
  return a != DeviceGeneration::None && b != DeviceGeneration::None && layout(a) == layout(b);
}

// The layout's name in a sentence: "generation 1", "generation 2 or 3".
inline std::string LayoutName(DeviceGeneration generation) {
  return generation == DeviceGeneration::Gen1 ? "generation 1" : "generation 2 or 3";
}

}  // namespace larkbeam
