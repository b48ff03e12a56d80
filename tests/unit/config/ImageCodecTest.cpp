// What every image layout does alike: the factory defaults encode to the
// layout's reference image and decode back, any length but a whole image is
// refused, the transmit band guard and the other edits that must leave the
// reference image as it is, the capacities the layout header states, and the
// choice of layout by generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>
#include <tuple>

#include "ImageCodecHarness.h"
#include "config/ImageCodec.h"

namespace larkbeam::testing {

namespace {

const Layout* const kLayouts[] = {&kGen1Layout, &kGen2Layout};

// Equal records, a NaN equal to the same NaN.
bool SameRecord(BeaconConfig a, BeaconConfig b) {
  for (float BeaconConfig::*member :
       {&BeaconConfig::txFrequency, &BeaconConfig::rxFrequency, &BeaconConfig::calibration}) {
    if (std::bit_cast<std::uint32_t>(a.*member) != std::bit_cast<std::uint32_t>(b.*member))
      return false;
    a.*member = b.*member = 0.0f;
  }
  return a == b;
}

class LayoutTest : public ::testing::TestWithParam<const Layout*> {
 protected:
  const Layout& layout = *GetParam();
};

TEST_P(LayoutTest, FactoryDefaultsEncodeToTheReferenceImage) {
  BeaconConfig config;
  Image image;
  image.fill(0xEE);  // every byte must be overwritten
  EXPECT_FALSE(layout.encode(config, false, image));
  ExpectImage(image, layout.reference);
  EXPECT_EQ(config, BeaconConfig{});
}

TEST_P(LayoutTest, ReferenceImageGivesTheCarriedDefaultsAndKeepsTheRest) {
  const BeaconConfig before = ScrambledRecord();
  BeaconConfig config = before;
  EXPECT_TRUE(layout.decode(layout.reference, 256, config));
  EXPECT_EQ(config, ReferenceRecord(layout, before));
  EXPECT_EQ(static_cast<double>(config.txFrequency), 146.56500244140625);
}

// The capacities config/LayoutCapacity.h states are the codec's: a text of
// the capacity fits and one more character is cut; with a text of each
// length, the stated number of tones fits (the record holds at most 200) and
// one more is cut.
TEST_P(LayoutTest, HoldsWhatItsCapacitiesSay) {
  for (int length : {layout.textCapacity, layout.textCapacity + 1}) {
    SCOPED_TRACE(length);
    BeaconConfig config;
    config.morseText = LongText(static_cast<std::size_t>(length));
    config.toneCount = 0;
    Image image;
    EXPECT_EQ(layout.encode(config, false, image), length > layout.textCapacity);
    BeaconConfig decoded;
    ASSERT_TRUE(layout.decode(image, 256, decoded));
    EXPECT_EQ(decoded.morseText, LongText(static_cast<std::size_t>(layout.textCapacity)));
  }
  for (int length : {0, 38, 39, layout.textCapacity - 1, layout.textCapacity}) {
    const int capacity = layout.toneCapacity(length);
    for (int count : {std::min(capacity, kMaxTones), capacity + 1}) {
      if (count > kMaxTones) continue;
      SCOPED_TRACE(::testing::Message() << length << " characters, " << count << " tones");
      BeaconConfig config;
      config.morseText = LongText(static_cast<std::size_t>(length));
      SetTones(config, count);
      Image image;
      EXPECT_EQ(layout.encode(config, false, image), count > capacity);
      BeaconConfig decoded;
      ASSERT_TRUE(layout.decode(image, 256, decoded));
      EXPECT_EQ(decoded.morseText.size(), static_cast<std::size_t>(length));
      EXPECT_EQ(decoded.toneCount, std::min(count, capacity));
    }
  }
}

// Generation 1 has its own layout; generations 2 and 3 share the second.
TEST_P(LayoutTest, IsTheLayoutOfItsGenerations) {
  for (DeviceGeneration generation : layout.generations) {
    SCOPED_TRACE(static_cast<int>(generation));
    BeaconConfig config;
    config.morseText = "GEN";
    Image direct, chosen;
    layout.encode(config, false, direct);
    EXPECT_EQ(EncodeByGeneration(generation, config, false, chosen), EncodeResult::Encoded);
    ExpectImage(chosen, direct);

    BeaconConfig decoded = ScrambledRecord();
    EXPECT_EQ(DecodeByGeneration(generation, layout.reference, 256, decoded), Outcome::ReadOk);
    EXPECT_EQ(decoded, ReferenceRecord(layout, ScrambledRecord()));
    EXPECT_EQ(DecodeByGeneration(generation, layout.reference, 255, decoded),
              Outcome::CorruptedEeprom);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts), LayoutName);

TEST(ImageCodecTest, NoGenerationNoLayout) {
  BeaconConfig config = ScrambledRecord();
  Image image;
  image.fill(0xEE);
  EXPECT_EQ(EncodeByGeneration(DeviceGeneration::None, config, false, image),
            EncodeResult::NoLayout);
  ExpectImage(image, ImageWith({}, 0xEE));
  EXPECT_EQ(DecodeByGeneration(DeviceGeneration::None, kGen2Layout.reference, 256, config),
            Outcome::ReadVersionFirst);
  EXPECT_EQ(config, ScrambledRecord());
}

class LengthTest : public ::testing::TestWithParam<std::tuple<const Layout*, std::int32_t>> {};

TEST_P(LengthTest, AnyLengthButAWholeImageIsRejected) {
  const auto [layout, length] = GetParam();
  BeaconConfig config = ScrambledRecord();
  EXPECT_FALSE(layout->decode(layout->reference, length, config));
  EXPECT_EQ(config, ScrambledRecord());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LengthTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::Values(0, 1, 255, 257, 264, -1)),
                         [](const auto& info) {
                           const std::int32_t length = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param)->name) + "_" +
                                  (length < 0 ? "minus" : "") + std::to_string(std::abs(length));
                         });

// Edits every layout stores exactly as the defaults: the image is the
// reference image, the record keeps what was typed, and decoding gives the
// defaults.
struct ReferenceEdit {
  const char* name;
  std::function<void(BeaconConfig&)> edit;
};
void PrintTo(const ReferenceEdit& e, std::ostream* os) { *os << e.name; }

const ReferenceEdit kReferenceEdits[] = {
    // The band guard: outside 144..148 MHz (or NaN) the image gets 146.565.
    {"TxBelowBandReplaced", [](BeaconConfig& c) { c.txFrequency = 143.999f; }},
    {"TxAboveBandReplaced", [](BeaconConfig& c) { c.txFrequency = 148.001f; }},
    {"TxNaNReplaced", [](BeaconConfig& c) { c.txFrequency = kNaN; }},
    {"CalibrationNaNIsNominal", [](BeaconConfig& c) { c.calibration = kNaN; }},
    {"LedAnyNonZeroIsOn", [](BeaconConfig& c) { c.ledEnabled = 9; }},
    // The text ends at its first zero character; the tones follow what is stored.
    {"TextEndsAtZeroCharacter",
     [](BeaconConfig& c) { c.morseText = std::string(" LARKBEAM \0CD", 13); }},
};

class ReferenceEditTest
    : public ::testing::TestWithParam<std::tuple<const Layout*, ReferenceEdit>> {};

TEST_P(ReferenceEditTest, StoresTheReferenceImage) {
  const auto& [layout, edit] = GetParam();
  BeaconConfig config;
  edit.edit(config);
  const BeaconConfig typed = config;
  Image image;
  EXPECT_FALSE(layout->encode(config, false, image));
  ExpectImage(image, layout->reference);
  EXPECT_TRUE(SameRecord(config, typed));

  BeaconConfig decoded = ScrambledRecord();
  EXPECT_TRUE(layout->decode(image, 256, decoded));
  EXPECT_EQ(decoded, ReferenceRecord(*layout, ScrambledRecord()));
}

INSTANTIATE_TEST_SUITE_P(Edits, ReferenceEditTest,
                         ::testing::Combine(::testing::ValuesIn(kLayouts),
                                            ::testing::ValuesIn(kReferenceEdits)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)->name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace larkbeam::testing
