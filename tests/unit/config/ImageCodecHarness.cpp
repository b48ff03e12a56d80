// The codec harness: the helpers its tables use, and the two tests every
// layout feeds its own cases to (see ImageCodecHarness.h).
#include "ImageCodecHarness.h"

#include <gtest/gtest.h>

namespace larkbeam::testing {

void PrintTo(const Layout* layout, std::ostream* os) { *os << layout->name; }
// Names a test parameterised over layouts after its layout.
std::string LayoutName(const ::testing::TestParamInfo<const Layout*>& info) {
  return info.param->name;
}
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

BeaconConfig ReferenceRecord(const Layout& layout, const BeaconConfig& before) {
  BeaconConfig expected;
  layout.keepUncarried(expected, before);
  return expected;
}

std::string LongText(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

void SetTones(BeaconConfig& c, int count) {
  // Every entry up to kMaxTones gets a non-zero value, so no zero ends a list early. The count is
  // set separately and may exceed what the array or the encoder holds.
  for (int i = 0; i < kMaxTones; ++i) c.tones[i] = static_cast<std::uint8_t>(1 + i);
  c.toneCount = count;
}

void ZeroInsideTones(BeaconConfig& c) {
  c.toneCount = 3;
  c.tones[0] = 5;
  c.tones[1] = 0;
  c.tones[2] = 7;
}

Image Overlay(Image base, const ByteList& bytes) {
  for (auto [offset, value] : bytes) base.at(offset) = static_cast<std::uint8_t>(value);
  return base;
}

// The image starts filled with 0xEE, so a byte the encoder leaves unwritten cannot pass as a zero
// it should have written. The decoded record starts scrambled, so any field decode fails to set
// shows up. Passing 256 hands decode the whole image.
TEST_P(ImageEncodeTest, StoresAndDecodesBack) {
  const auto& [layout, c] = GetParam();
  BeaconConfig config;
  c.edit(config);
  Image image;
  image.fill(0xEE);
  EXPECT_EQ(layout->encode(config, c.noLimit, image), c.truncated);
  ExpectBytes(image, c.bytes);
  ExpectBytes(image, layout->fixed);

  BeaconConfig decoded = ScrambledRecord();
  EXPECT_TRUE(layout->decode(image, 256, decoded));
  if (c.check) c.check(config, decoded);

  // Encoding the decoded record again must reproduce the image byte for byte.
  if (c.stable) {
    Image again;
    layout->encode(decoded, c.noLimit, again);
    ExpectImage(again, image);
  }
}

// Decoding starts from a default record, so checks of untouched fields compare against defaults.
TEST_P(ImageDecodeTest, ReadsBytes) {
  const auto& [layout, c] = GetParam();
  BeaconConfig decoded;
  EXPECT_TRUE(layout->decode(c.image, 256, decoded));
  c.check(decoded);
}

}  // namespace larkbeam::testing
