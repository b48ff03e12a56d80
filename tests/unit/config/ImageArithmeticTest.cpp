// The codecs' arithmetic on values a record can hold but a byte or an integer
// cannot: rounding saturates instead of overflowing, narrowing to float never
// leaves the float range undefined, and run scans stay inside their bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "CodecTestSupport.h"
#include "config/ImageArithmetic.h"

namespace larkbeam {
namespace {

using namespace image_math;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
  double x;
  std::int32_t expected;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.x; }

class RoundHalfUpTest : public ::testing::TestWithParam<RoundCase> {};

// RoundHalfUp adds 0.5 and truncates toward zero, so -0.5 gives 0 and -1.6 gives -1.1, truncated
// to -1. Results beyond int32 saturate, and NaN gives 0.
TEST_P(RoundHalfUpTest, AddsHalfTruncatesAndSaturates) {
  EXPECT_EQ(RoundHalfUp(GetParam().x), GetParam().expected) << GetParam().x;
}

// At the lower limit, -2147483648.4 + 0.5 truncates to kIntMin + 1, while -2147483649.0 + 0.5 =
// -2147483648.5 truncates to kIntMin itself.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundHalfUpTest,
    ::testing::Values(RoundCase{0.4, 0}, RoundCase{0.5, 1}, RoundCase{146565.00244140625, 146565},
                      RoundCase{-0.5, 0}, RoundCase{-1.6, -1}, RoundCase{-20000.0, -19999},
                      RoundCase{2147483646.4, kIntMax - 1}, RoundCase{2147483646.6, kIntMax},
                      RoundCase{1e300, kIntMax}, RoundCase{kInf, kIntMax},
                      RoundCase{-2147483648.4, kIntMin + 1}, RoundCase{-2147483649.0, kIntMin},
                      RoundCase{-1e300, kIntMin}, RoundCase{-kInf, kIntMin},
                      RoundCase{std::numeric_limits<double>::quiet_NaN(), 0}));

// Converting an out-of-range double to float is undefined behaviour in C++, so ToFloat is expected
// to give a signed infinity instead and to pass NaN through.
TEST(ImageArithmeticTest, ToFloatBeyondRangeIsInfinite) {
  EXPECT_EQ(ToFloat(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToFloat(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(ToFloat(146.565), 146.565f);
  EXPECT_TRUE(std::isnan(ToFloat(std::nan(""))));
}

TEST(ImageArithmeticTest, ClampToByte) {
  EXPECT_EQ(ClampToByte(kIntMin), 0);
  EXPECT_EQ(ClampToByte(-1), 0);
  EXPECT_EQ(ClampToByte(200), 200);
  EXPECT_EQ(ClampToByte(256), 255);
  EXPECT_EQ(ClampToByte(kIntMax), 255);
}

// Writing at 254 fills the image's last two bytes. Bit 16 of 0x12345 is dropped, so 0x2345 reads
// back.
TEST(ImageArithmeticTest, WordsAreLowByteFirstAndKeepSixteenBits) {
  Image image{};
  PutWord(image, 254, 0x12345u);
  EXPECT_EQ(image[254], 0x45);
  EXPECT_EQ(image[255], 0x23);
  EXPECT_EQ(GetWord(image, 254), 0x2345u);
}

// The calibration word of both layouts: 31250 (generation 1) and 20000
// (generations 2 and 3) stand for 0 %.
struct CalibrationCase {
  double nominal;
  float percent;
  std::uint32_t word;  // as stored: the low 16 bits
};
void PrintTo(const CalibrationCase& c, std::ostream* os) {
  *os << c.nominal << " at " << c.percent << " %";
}

class CalibrationWordTest : public ::testing::TestWithParam<CalibrationCase> {};

// The result is masked to 16 bits, the width an image stores.
TEST_P(CalibrationWordTest, NominalOverOnePlusPercentRoundedHalfUp) {
  const CalibrationCase& c = GetParam();
  EXPECT_EQ(CalibrationWord(c.nominal, c.percent) & 0xFFFFu, c.word);
}

// 31250 / (1 - 0.524) is about 65651.3, which rounds to 65651 and keeps 65651 - 65536 = 115. 20000
// / (1 - 2) = -20000 rounds half up to -19999, which is 0xB1E1 in 16 bits. NaN leaves the nominal
// word, and 1e30 % gives 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CalibrationWordTest,
    ::testing::Values(CalibrationCase{31250, 0.0f, 31250}, CalibrationCase{20000, 0.0f, 20000},
                      CalibrationCase{31250, -50.0f, 62500}, CalibrationCase{20000, 100.0f, 10000},
                      // Not clamped: 65651 keeps its low 16 bits, -19999 wraps.
                      CalibrationCase{31250, -52.4f, 115}, CalibrationCase{20000, -200.0f, 0xB1E1},
                      // Exactly -100 % saturates instead of dividing by zero.
                      CalibrationCase{31250, -100.0f, 0xFFFF},
                      CalibrationCase{20000, -100.0f, 0xFFFF},
                      CalibrationCase{31250, std::numeric_limits<float>::quiet_NaN(), 31250},
                      CalibrationCase{20000, std::numeric_limits<float>::quiet_NaN(), 20000},
                      CalibrationCase{20000, 1e30f, 0}, CalibrationCase{31250, 1e30f, 0}));

// CalibrationPercent inverts the word as (nominal / word - 1) * 100, so 31250 at word 62500 gives
// (0.5 - 1) * 100 = -50 %.
TEST(ImageArithmeticTest, CalibrationPercentFromWord) {
  EXPECT_EQ(CalibrationPercent(31250, 31250), 0.0f);
  EXPECT_EQ(CalibrationPercent(20000, 20000), 0.0f);
  EXPECT_EQ(CalibrationPercent(31250, 62500), -50.0f);
  EXPECT_EQ(CalibrationPercent(20000, 10000), 100.0f);
  // A word of 0 reads as 1: the largest calibration a word expresses, finite.
  EXPECT_EQ(CalibrationPercent(31250, 0), 3124900.0f);
  EXPECT_EQ(CalibrationPercent(20000, 0), CalibrationPercent(20000, 1));
}

struct RunCase {
  std::size_t start, end, max, expected;
};
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.start << ".." << c.end << " max " << c.max;
}

class RunLengthTest : public ::testing::TestWithParam<RunCase> {};

// Bytes 10..19 are 'x', byte 20 is 0, bytes 250..255 are 'y'.
TEST_P(RunLengthTest, StopsAtZeroEndOrMaximum) {
  Image image{};
  for (int i = 10; i < 20; ++i) image[i] = 'x';
  for (int i = 250; i < 256; ++i) image[i] = 'y';
  const RunCase& c = GetParam();
  EXPECT_EQ(RunLength(image, c.start, c.end, c.max), c.expected);
}

// The scan stops at a zero byte (10..256 gives 10), at end (10..15 gives 5), or at max (3). It
// also stops at the image's last byte even when end is 1000. Starting at 256, or on the zero at
// 20, gives 0.
INSTANTIATE_TEST_SUITE_P(Bounds, RunLengthTest,
                         ::testing::Values(RunCase{10, 256, 256, 10}, RunCase{10, 15, 256, 5},
                                           RunCase{10, 256, 3, 3}, RunCase{250, 256, 256, 6},
                                           RunCase{250, 1000, 256, 6}, RunCase{255, 256, 256, 1},
                                           RunCase{256, 256, 256, 0}, RunCase{20, 256, 256, 0}));

}  // namespace
}  // namespace larkbeam
