// Which layout an image makes sense in: images encoded for each layout,
// including edge values and texts Morse cannot send, make sense in their own
// layout and not in the other; images no encoder writes make sense in neither.
#include <gtest/gtest.h>

#include "config/ImageCodec.h"
#include "device/ImagePlausibility.h"

namespace larkbeam {
namespace {

using G = DeviceGeneration;

// EncodeByGeneration takes the record by non-const reference, so it encodes a copy and each case's
// record stays as given for the other layout's encode; the image starts zeroed, so any byte the
// encoder leaves alone stays zero.
Image Encoded(G generation, const BeaconConfig& config, bool noLimit = false) {
  BeaconConfig copy = config;
  Image image{};
  EncodeByGeneration(generation, copy, noLimit, image);
  return image;
}

// Builds a default record and applies one edit to it; a lambda that captures nothing converts to
// this function pointer.
BeaconConfig With(void (*edit)(BeaconConfig&)) {
  BeaconConfig config;
  edit(config);
  return config;
}

// Each record is encoded once per layout, and each image must read as plausible only in its own
// layout; the second-generation image is read in the Gen3 layout.
TEST(ImagePlausibilityTest, AnImageMakesSenseInItsOwnLayoutOnly) {
  const struct {
    const char* name;
    BeaconConfig config;
    // Passed to the encoder as its no-limit flag; only the out-of-band TX case sets it.
    bool noLimit;
  } cases[] = {
      {"defaults", BeaconConfig{}, false},
      {"a long text", With([](BeaconConfig& c) { c.morseText = "CQ DE G4ABC/P 73 ?"; }), false},
      {"characters Morse lacks", With([](BeaconConfig& c) { c.morseText = "FOX#1 K\xC4LTE"; }),
       false},
      {"no tones", With([](BeaconConfig& c) { c.toneCount = 0; }), false},
      {"band edges",
       With([](BeaconConfig& c) { c.txFrequency = 144.0f, c.rxFrequency = 149.995f; }), false},
      {"TX out of band", With([](BeaconConfig& c) { c.txFrequency = 149.173f; }), true},
      {"calibration -20 %", With([](BeaconConfig& c) { c.calibration = -20.0f; }), false},
      {"the pre-tones delay of a file that read well in both before",
       With([](BeaconConfig& c) { c.txFrequency = 144.572f, c.morseText = " DB2LRK "; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Image gen1 = Encoded(G::Gen1, c.config, c.noLimit);
    const Image gen2 = Encoded(G::Gen2, c.config, c.noLimit);
    // The stated reason is streamed only when the expectation fails, to show why a good image was
    // rejected.
    EXPECT_TRUE(ReadInLayout(gen1, G::Gen1).plausible) << ReadInLayout(gen1, G::Gen1).why;
    EXPECT_TRUE(ReadInLayout(gen2, G::Gen3).plausible) << ReadInLayout(gen2, G::Gen3).why;
    EXPECT_FALSE(ReadInLayout(gen1, G::Gen2).plausible);
    EXPECT_FALSE(ReadInLayout(gen2, G::Gen1).plausible);
  }
}

TEST(ImagePlausibilityTest, ImagesNoBeaconHoldsMakeSenseInNeitherLayoutAndSayWhy) {
  // Zeroed and all-0xFF images come from no encoder, so both layouts must refuse them.
  Image zeros{};
  Image ones;
  ones.fill(0xFF);
  BeaconConfig empty;
  empty.morseText.clear();
  const Image emptyText = Encoded(G::Gen2, empty);
  Image control = Encoded(G::Gen1, BeaconConfig{});
  control[17] = 0x1B;  // ESC inside the text
  const struct {
    const char* name;
    Image image;
    G layout;
    const char* why;
  } cases[] = {
      {"zeros, gen 2", zeros, G::Gen2, "no layout marker at byte 245"},
      {"zeros, gen 1", zeros, G::Gen1, "a text offset other than 16"},
      {"0xFF, gen 1", ones, G::Gen1, "a text offset other than 16"},
      {"empty text", emptyText, G::Gen2, "an empty Morse text"},
      {"control character", control, G::Gen1, "control characters in the Morse text"},
  };
  // Each refusal must match its reason text exactly, so a changed reason fails here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LayoutReading reading = ReadInLayout(c.image, c.layout);
    EXPECT_FALSE(reading.plausible);
    EXPECT_EQ(reading.why, c.why);
  }
  // A plausible reading's summary puts text, speed, TX frequency and tone count in this order.
  EXPECT_EQ(ReadingSummary(ReadInLayout(Encoded(G::Gen2, BeaconConfig{}), G::Gen2)),
            "text \" LARKBEAM \", 20 WPM, TX 146.565 MHz, 64 tones");
}

}  // namespace
}  // namespace larkbeam
