// The fit check names each field a generation will not hold as given: a
// setting the generation lacks (generation 3 has no TX or RX frequency,
// though its layout has their bytes), a value held otherwise, a cut with
// whether the text's length decides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ImageFit.h"
#include "record/ConfigSetting.h"

namespace larkbeam {
namespace {

struct Found {
  FitFinding::Kind kind;
  std::string field, given, held;
  bool heldWithText = false;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Findings(const ImageFit& fit) {
  std::vector<Found> found;
  for (const FitFinding& f : fit.findings)
    found.push_back({f.kind, f.field, f.given, f.held, f.heldWithText});
  return found;
}

TEST(ImageFitTest, NamesWhatEachGenerationWillNotHoldAsGiven) {
  using K = FitFinding::Kind;
  const struct {
    DeviceGeneration generation;
    std::vector<std::string> settings;
    std::vector<Found> found;
  } cases[] = {
      {DeviceGeneration::Gen3,
       {"txFrequency=145", "rxFrequency=144.5"},
       {{K::NoSuchSetting, "txFrequency", "145", ""},
        {K::NoSuchSetting, "rxFrequency", "144.5", ""}}},
      // Out of the band too: the setting is missing, which says it all.
      {DeviceGeneration::Gen3, {"txFrequency=150"}, {{K::NoSuchSetting, "txFrequency", "150", ""}}},
      {DeviceGeneration::Gen2, {"txFrequency=145", "rxFrequency=144.5"}, {}},
      {DeviceGeneration::Gen2,
       {"txFrequency=150"},
       {{K::Changed, "txFrequency", "150", "146.565"}}},
      {DeviceGeneration::Gen3, {"speed=14"}, {}},
      {DeviceGeneration::Gen1,
       {"unlockCode=1234", "rxFrequency=144.5"},
       {{K::NoSuchSetting, "rxFrequency", "144.5", ""},
        {K::NoSuchSetting, "unlockCode", "1234", ""}}},
      {DeviceGeneration::Gen1,
       {"morseText=" + std::string(230, 'B')},
       {{K::Cut, "tones", "64", "8", true}}},
      {DeviceGeneration::Gen2,
       {"morseText=" + std::string(61, 'A')},
       {{K::Cut, "morseText", "61", "60"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "generation " << static_cast<int>(c.generation) << ", "
                                      << c.settings.front().substr(0, 20));
    BeaconConfig config;
    std::string error;
    ASSERT_TRUE(record::ApplySettings(c.settings, config, error)) << error;
    EXPECT_EQ(Findings(FitImage(config, c.generation, false)), c.found);
  }
}

}  // namespace
}  // namespace larkbeam
