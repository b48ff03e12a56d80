// The number formats of the dialog's fields.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "record/NumberGrammar.h"
#include "ui/NumberText.h"

namespace larkbeam::ui {
namespace {

TEST(FormatIntTest, Formats) {
  const struct {
    std::int32_t value;
    const char* d;
    const char* d04;
  } cases[] = {
      {0, "0", "0000"},
      {7, "7", "0007"},
      {952, "952", "0952"},
      {6952, "6952", "6952"},
      {12345, "12345", "12345"},
      {-1, "-1", "-001"},
      {-12, "-12", "-012"},
      {-123, "-123", "-123"},
      {-1234, "-1234", "-1234"},
      {INT_MAX, "2147483647", "2147483647"},
      {INT_MIN, "-2147483648", "-2147483648"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatInt(c.value), c.d) << c.value;
    EXPECT_EQ(FormatInt04(c.value), c.d04) << c.value;
  }
}

TEST(FormatRealTest, FixedThreeDecimals) {
  EXPECT_EQ(FormatReal(146.565f), "146.565");
  EXPECT_EQ(FormatReal(146.5f), "146.500");
  EXPECT_EQ(FormatReal(0.0f), "0.000");
  EXPECT_EQ(FormatReal(-0.5f), "-0.500");
  EXPECT_EQ(FormatReal(1e15f), "999999986991104.000");
}

// Fixed-point output must agree digit for digit with "%.3f" in the C locale
// (the locale the tests run in), ties and all.
TEST(FormatRealTest, AgreesWithCFormatting) {
  const float values[] = {0.0625f,  0.1875f, 1.0005f,     2.5e-4f, 5e-4f,   144.0f, 147.9995f,
                          -3.0625f, 1e-30f,  123456.789f, 9.9995f, 0.9995f, 1e10f,  -1e14f};
  for (float v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%3.3f", static_cast<double>(v));
    EXPECT_EQ(FormatReal(v), expected) << v;
  }
}

// Values too long for the 19-character field of old are written in full, and
// the text reads back as the same float.
TEST(FormatRealTest, HugeValuesInFullAndReadBackUnchanged) {
  EXPECT_EQ(FormatReal(FLT_MAX), "340282346638528859811704183484516925440.000");
  EXPECT_EQ(FormatReal(-FLT_MAX), "-340282346638528859811704183484516925440.000");
  for (float v : {1e15f, -1e14f, 1e20f, -3e25f, 1e38f, FLT_MAX, -FLT_MAX}) {
    const std::string text = FormatReal(v);
    EXPECT_EQ(record::TypedReal(text), v) << text;
  }
}

}  // namespace
}  // namespace larkbeam::ui
