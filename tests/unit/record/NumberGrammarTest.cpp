// The typed-number grammar: what is one whole number of each kind, how far
// the longest number at the start of a text reaches, and the tone list's
// entries.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "record/NumberGrammar.h"

namespace larkbeam::record {
namespace {

TEST(NumberGrammarTest, WholeNumbersOfEachKind) {
  const struct {
    std::string text;
    bool integer, real;
  } cases[] = {
      {"12", true, true},       {"+12", true, true},     {"-0", true, true},
      {"1.", false, true},      {".5", false, true},     {"1e5", false, true},
      {"-2.5E-3", false, true}, {"1e", false, false},    {"1e+", false, false},
      {".", false, false},      {"+", false, false},     {"", false, false},
      {"1,5", false, false},    {"47 11", false, false}, {"0x10", false, false},
      {"inf", false, false},    {" 1", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WholeInteger(c.text), c.integer) << '"' << c.text << '"';
    EXPECT_EQ(WholeReal(c.text), c.real) << '"' << c.text << '"';
  }
}

TEST(NumberGrammarTest, TheLongestNumberAtAPlace) {
  EXPECT_EQ(ScanInteger("x-12y", 1), 4u);
  EXPECT_EQ(ScanInteger("x-y", 1), 1u);  // a sign alone is no number
  const RealScan scan = ScanReal("  -1.25e-2kHz", 2);
  EXPECT_EQ(scan.end, 10u);
  EXPECT_EQ(scan.digitsAt, 3u);
  EXPECT_EQ(scan.intDigits, 1u);
  EXPECT_EQ(scan.fracDigits, 2u);
  EXPECT_EQ(scan.exponent, -2);
  EXPECT_TRUE(scan.negative);
  EXPECT_EQ(ScanReal("3e", 0).end, 1u);
  EXPECT_EQ(ScanReal("e5", 0).end, 0u);
}

TEST(NumberGrammarTest, ToneListEntriesBetweenAnySeparators) {
  using Tokens = std::vector<std::string_view>;
  EXPECT_EQ(ToneListTokens(" 1,2\r\n\t3 ,, x4 "), (Tokens{"1", "2", "3", "x4"}));
  EXPECT_EQ(ToneListTokens(" ,\r\n"), Tokens{});
  EXPECT_EQ(ToneListTokens("1 2 3", 2), (Tokens{"1", "2"}));
  EXPECT_TRUE(IsTone(1));
  EXPECT_TRUE(IsTone(255));
  EXPECT_FALSE(IsTone(0));
  EXPECT_FALSE(IsTone(256));
}

// The value a typed number reads as: the longest number at the start after
// blanks, saturated to its type, never infinity or NaN.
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
  for (const auto& c : cases) EXPECT_EQ(TypedInteger(c.text), c.value) << '"' << c.text << '"';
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
    const float got = TypedReal(c.text);
    EXPECT_EQ(got, c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << '"' << c.text << '"';
  }
}

// The blanks around a number are not part of it; inside, they end it.
TEST(NumberGrammarTest, BlanksAroundATypedNumber) {
  EXPECT_EQ(TrimBlanks(" \t146.5\r\n"), "146.5");
  EXPECT_EQ(TrimBlanks("\v12 3\f"), "12 3");
  EXPECT_EQ(TrimBlanks(" \n "), "");
  EXPECT_EQ(TypedTones("300, -1\n 2O x"), (std::vector<std::int32_t>{300, -1, 2, 0}));
}

}  // namespace
}  // namespace larkbeam::record
