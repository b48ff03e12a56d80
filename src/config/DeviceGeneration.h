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

// The generation that names the image layout of `generation`: Gen1 for the
// first layout, Gen2 for the one generations 2 and 3 share; None stays None.
constexpr DeviceGeneration LayoutOf(DeviceGeneration generation) {
  if (generation == DeviceGeneration::None) return DeviceGeneration::None;
  return generation == DeviceGeneration::Gen1 ? DeviceGeneration::Gen1 : DeviceGeneration::Gen2;
}

// Whether two identified generations share one image layout (2 and 3 do).
constexpr bool SameLayout(DeviceGeneration a, DeviceGeneration b) {
  return a != DeviceGeneration::None && LayoutOf(a) == LayoutOf(b);
}

// Whether the Morse text and the tone list share one area of the layout, so
// that how many tones fit depends on the text (the first layout).
constexpr bool TextAndTonesShareArea(DeviceGeneration generation) {
  return LayoutOf(generation) == DeviceGeneration::Gen1;
}

// The layout's name in a sentence: "generation 1", "generation 2 or 3".
inline std::string LayoutName(DeviceGeneration generation) {
  return LayoutOf(generation) == DeviceGeneration::Gen1 ? "generation 1" : "generation 2 or 3";
}

}  // namespace larkbeam
