// Which layout an image makes sense in: images encoded for each generation,
// including edge values of each layout, and images that fit neither.
#include <gtest/gtest.h>

#include "config/ImageCodec.h"
#include "device/ImagePlausibility.h"

namespace larkbeam {
namespace {

Image Encoded(DeviceGeneration generation, const BeaconConfig& config) {
  BeaconConfig copy = config;
  Image image{};
  EncodeByGeneration(generation, copy, false, image);
  return image;
}

BeaconConfig With(void (*edit)(BeaconConfig&)) {
  BeaconConfig config;
  edit(config);
  return config;
}

TEST(ImagePlausibilityTest, AnImageIsTakenForTheLayoutItWasMadeFor) {
  using G = DeviceGeneration;
  const BeaconConfig configs[] = {
      BeaconConfig{},
      With([](BeaconConfig& c) { c.morseText = "CQ DE G4ABC/P 73 ?"; }),
      With([](BeaconConfig& c) { c.morseText.clear(), c.toneCount = 0; }),
      With([](BeaconConfig& c) { c.txFrequency = 144.0f, c.rxFrequency = 149.995f; }),
      With([](BeaconConfig& c) { c.txFrequency = 148.0f, c.calibration = -20.0f; }),
  };
  for (const BeaconConfig& config : configs) {
    SCOPED_TRACE(config.morseText);
    EXPECT_EQ(LooksMadeFor(Encoded(G::Gen1, config), G::Gen1), std::nullopt);
    EXPECT_EQ(LooksMadeFor(Encoded(G::Gen2, config), G::Gen2), std::nullopt);
    EXPECT_EQ(LooksMadeFor(Encoded(G::Gen2, config), G::Gen3), std::nullopt);
    EXPECT_EQ(LooksMadeFor(Encoded(G::Gen1, config), G::Gen2), G::Gen1);
    EXPECT_EQ(LooksMadeFor(Encoded(G::Gen2, config), G::Gen1), G::Gen2);
  }
}

TEST(ImagePlausibilityTest, AnImageThatFitsNeitherLayoutIsLeftToTheBeacon) {
  Image zeros{};
  Image ones;
  ones.fill(0xFF);
  for (const Image& image : {zeros, ones}) {
    EXPECT_EQ(LooksMadeFor(image, DeviceGeneration::Gen1), std::nullopt);
    EXPECT_EQ(LooksMadeFor(image, DeviceGeneration::Gen2), std::nullopt);
  }
}

}  // namespace
}  // namespace larkbeam
