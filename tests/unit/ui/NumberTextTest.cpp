// The number formats and text grammars of the dialog's fields.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/NumberText.h"

namespace larkbeam::ui {
namespace {

TEST(ParseIntTest, Grammar) {
  const struct {
    std::string text;
    std::int32_t value;
  } cases[] = {
      {"", 0},
      {"42", 42},
      {" \t\r\n42", 42},
      {"+7", 7},
      {"-7", -7},
      {"12abc", 12},
      {"1.9", 1},
      {"abc", 0},
      {"-", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"0x10", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999", INT_MAX},
      {std::string(80, '9'), INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-" + std::string(80, '9'), INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseRealTest, Grammar) {
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"", 0.0f},
      {"146.5", 146.5f},
      {"146.52MHz", 146.52f},
      {"  -0.5", -0.5f},
      {"+1e2", 100.0f},
      {"2E+2", 200.0f},
      {"1.5e-1x", 0.15f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e", 1.0f},
      {"1e+", 1.0f},
      {"1e-x", 1.0f},
      {".", 0.0f},
      {"-.e5", 0.0f},
      {"e5", 0.0f},
      {"1,5", 1.0f},
      {"146.565", 146.565f},
      // Not numbers, though a plain strtod would take them.
      {"inf", 0.0f},
      {"-INF", 0.0f},
      {"infinity", 0.0f},
      {"nan", 0.0f},
      {"NAN(1)", 0.0f},
      {"0x10", 0.0f},
      {"0x1p3", 0.0f},
      {"-0x1.8p1", -0.0f},
      // Beyond the float range: the largest finite float, never infinity.
      {"1e39", FLT_MAX},
      {"-1e39", -FLT_MAX},
      {"1e400", FLT_MAX},
      {"-1e99999999999999999999", -FLT_MAX},
      {std::string(300, '9'), FLT_MAX},
      {"0.00001e400", FLT_MAX},
      {"3.4028235e38", FLT_MAX},
      // Too small for a float or a double: zero.
      {"1e-50", 0.0f},
      {"1e-400", 0.0f},
      {"-1e-99999999999", -0.0f},
      {"100000e-405", 0.0f},
  };
  for (const auto& c : cases) {
    const float got = ParseReal(c.text);
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"';
  }
}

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
    EXPECT_EQ(ParseReal(text), v) << text;
  }
}

}  // namespace
}  // namespace larkbeam::ui
