// One encode/decode harness for every image layout. A layout is described
// once (its codec, its factory-default image, the bytes every image of it
// holds, the fields it lacks, its capacities); the layout-independent tests
// run over every description (ImageCodecTest.cpp), and each layout's own
// edge cases are tables fed to the same two parameterised tests
// (Gen1ImageTest.cpp, Gen2ImageTest.cpp).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CodecTestSupport.h"
#include "config/BeaconConfig.h"
#include "config/DeviceGeneration.h"
#include "config/Image.h"

namespace larkbeam::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

struct Layout {
  const char* name;
  std::vector<DeviceGeneration> generations;  // those that use this layout
  bool (*encode)(BeaconConfig& config, bool noLimit, Image& image);
  bool (*decode)(const Image& image, std::int32_t rxLength, BeaconConfig& config);
  Image reference;  // the factory defaults, written out byte by byte
  ByteList fixed;   // bytes every image this encoder writes holds
  // Copies into `expected` the fields of `before` the layout does not carry:
  // decoding leaves those as they were.
  void (*keepUncarried)(BeaconConfig& expected, const BeaconConfig& before);
  int textCapacity;                     // characters, with no tones
  int (*toneCapacity)(int textLength);  // entries, with a text of that length
};

extern const Layout kGen1Layout;
extern const Layout kGen2Layout;

// Tests of one layout run over a pointer to its description.
void PrintTo(const Layout* layout, std::ostream* os);
std::string LayoutName(const ::testing::TestParamInfo<const Layout*>& info);

// What decoding the factory-default image over `before` must give.
BeaconConfig ReferenceRecord(const Layout& layout, const BeaconConfig& before);

// `n` characters A, B, ... Z, A, ...
std::string LongText(std::size_t n);

// Tones 1, 2, ... 200 (never 0), `count` of them valid.
void SetTones(BeaconConfig& c, int count);

// Three tones, the middle one 0: 5, 0, 7.
void ZeroInsideTones(BeaconConfig& c);

// `base` with `bytes` laid over it.
Image Overlay(Image base, const ByteList& bytes);

// One field set on the defaults, the bytes it must give, and what decoding
// those bytes must give back.
struct EncodeCase {
  const char* name;
  std::function<void(BeaconConfig&)> edit;
  bool noLimit;
  ByteList bytes;
  // Checks the record after encoding and the record decoded from the image.
  std::function<void(const BeaconConfig& encoded, const BeaconConfig& decoded)> check;
  bool truncated = false;
  // Decoding and encoding again gives the same image.
  bool stable = true;
};

// An image, and what decoding it must make of it.
struct DecodeCase {
  const char* name;
  Image image;
  std::function<void(const BeaconConfig&)> check;
};

void PrintTo(const EncodeCase& c, std::ostream* os);
void PrintTo(const DecodeCase& c, std::ostream* os);

class ImageEncodeTest : public ::testing::TestWithParam<std::tuple<const Layout*, EncodeCase>> {};
class ImageDecodeTest : public ::testing::TestWithParam<std::tuple<const Layout*, DecodeCase>> {};

// Names a layout's case after the case; the instantiation names the layout.
struct CaseName {
  template <typename Case>
  std::string operator()(
      const ::testing::TestParamInfo<std::tuple<const Layout*, Case>>& info) const {
    return std::get<1>(info.param).name;
  }
};

}  // namespace larkbeam::testing
