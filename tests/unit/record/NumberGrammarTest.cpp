// The typed-number grammar: what is one whole number of each kind, how far
// the longest number at the start of a text reaches, and the tone list's
// entries.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace larkbeam::record
