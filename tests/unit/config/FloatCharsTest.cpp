// The browser build's number conversions (over printf and strtod) must give
// the texts and values the standard library gives natively, or a file or JSON
// written in the browser would read differently on the desktop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "config/FloatChars.h"

namespace larkbeam {
namespace {

// Writes `value` into the same 64-byte buffer through either the portable routine or the native
// one, so the two texts compare directly; the returned ptr marks where each text ends.
std::string Shortest(float value, bool portable) {
  char buffer[64];
  const auto result = portable ? portable::FloatToChars(buffer, buffer + sizeof buffer, value)
                               : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TEST(FloatCharsTest, ShortestTextMatchesTheStandardLibrary) {
  // Covers both zeros, two subnormals (1e-45 is the smallest), the smallest normal and the largest
  // finite float, 2^24, and powers of ten where plain and exponent notation compete for the
  // shorter text.
  const float values[] = {0.0f,    -0.0f,  1.0f,        146.565f,    144.0f,    -2.5f,
                          0.0001f, 0.001f, 1e-5f,       123456789.f, 1e20f,     3.4028235e38f,
                          1e-45f,  100.0f, 1000000.0f,  10000000.0f, 0.1f,      1.17549435e-38f,
                          99.99f,  -0.03f, 16777216.0f, 2e-40f,      0.3333333f};
  for (float value : values)
    EXPECT_EQ(Shortest(value, true), Shortest(value, false)) << "value " << value;
  // A spread of float bit patterns from 1e-3 to 1e9, across many binades.
  std::uint32_t bits = 0;
  float start = 1e-3f;
  std::memcpy(&bits, &start, sizeof bits);
  // Positive floats sort the same way as their bit patterns, so stepping the bits by 99991 climbs
  // from 1e-3 and stops once a value passes 1e9, after roughly 3,300 values; ASSERT ends the test
  // at the first mismatch rather than reporting thousands.
  for (;; bits += 99991) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (value > 1e9f) break;
    ASSERT_EQ(Shortest(value, true), Shortest(value, false)) << "bits " << bits;
  }
}

TEST(FloatCharsTest, FixedTextMatchesTheStandardLibrary) {
  // 146.565f widens to exactly 146.56500244140625; 0.0005, 2.5e-4 and 999.9995 sit at the
  // three-decimal cut, and 1e30 prints over thirty digits, hence the 400-byte buffers.
  const double values[] = {0.0, 146.565f, -0.0005, 0.0005, 2.5e-4, 1e30, -123.4567, 999.9995};
  for (double value : values) {
    char a[400], b[400];
    const auto pa = portable::FixedToChars(a, a + sizeof a, value, 3);
    const auto pb = std::to_chars(b, b + sizeof b, value, std::chars_format::fixed, 3);
    EXPECT_EQ(std::string(a, pa.ptr), std::string(b, pb.ptr)) << value;
  }
}

TEST(FloatCharsTest, ParsingMatchesTheStandardLibrary) {
  // The texts parse whole, only in part ("0x10" stops after the 0, "1.5x" and "1e" before their
  // last character), or not at all (a leading space or plus, "" or "-"), and some lie beyond float
  // or double range; the error code and the number of characters consumed must both agree.
  const char* texts[] = {"146.565", "-2", "1e5",  "1e-50", "1e50", "3.4028236e38", "abc", "",
                         " 1",      "+1", "0x10", "1.5x",  "-",    "--1",          "inf", "nan",
                         ".5",      "5.", "1e",   "-0",    "1e400"};
  for (const char* text : texts) {
    const char* last = text + std::strlen(text);
    float a = -7.0f, b = -7.0f;
    const auto ra = portable::CharsToFloat(text, last, a);
    const auto rb = std::from_chars(text, last, b, std::chars_format::general);
    EXPECT_EQ(ra.ec, rb.ec) << '"' << text << '"';
    EXPECT_EQ(ra.ptr - text, rb.ptr - text) << '"' << text << '"';
    // Values are compared only when the native parse succeeds and is not NaN, because NaN never
    // equals itself; the -7 start keeps both outputs defined either way.
    if (rb.ec == std::errc{} && !std::isnan(b)) {
      EXPECT_EQ(a, b) << '"' << text << '"';
    }
    // The same texts through the double parser, where "1e50" and "3.4028236e38" fit but "1e400"
    // does not.
    double da = -7.0, db = -7.0;
    const auto rda = portable::CharsToDouble(text, last, da);
    const auto rdb = std::from_chars(text, last, db, std::chars_format::general);
    EXPECT_EQ(rda.ec, rdb.ec) << '"' << text << '"';
    EXPECT_EQ(rda.ptr - text, rdb.ptr - text) << '"' << text << '"';
    if (rdb.ec == std::errc{} && !std::isnan(db)) {
      EXPECT_EQ(da, db) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace larkbeam
