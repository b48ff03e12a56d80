// The tone list text: its layout on screen and the parser that reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/ToneListText.h"

namespace larkbeam::ui {
namespace {

// Fills every one of the kMaxTones entries with first, first + 1, and so on, cut to a byte, so
// Sequence(250) runs 250 to 255, then 0, 1, and onward.
ToneArray Sequence(int first) {
  ToneArray tones{};
  for (int i = 0; i < kMaxTones; ++i) tones[i] = static_cast<std::uint8_t>(first + i);
  return tones;
}

// Returns only the first count entries the parser says it filled, and hands the count back as well
// when asked.
std::vector<int> Parse(const std::string& text, std::int32_t* countOut = nullptr) {
  ToneArray tones{};
  std::int32_t count = -1;
  ParseToneList(text, tones, count);
  if (countOut) *countOut = count;
  return std::vector<int>(tones.begin(), tones.begin() + count);
}

// Entries are joined by ", ", and after each tenth entry that has another one after it the joint
// becomes ", \r\n", keeping its trailing blank; with 10 tones no break is added.
TEST(FormatToneListTest, LineBreaksAfterEveryTenth) {
  const ToneArray tones = Sequence(1);
  EXPECT_EQ(FormatToneList(tones, 0), "");
  EXPECT_EQ(FormatToneList(tones, 1), "1");
  EXPECT_EQ(FormatToneList(tones, 10), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10");
  EXPECT_EQ(FormatToneList(tones, 11), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \r\n11");
  EXPECT_EQ(FormatToneList(tones, 21),
            "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \r\n"
            "11, 12, 13, 14, 15, 16, 17, 18, 19, 20, \r\n21");
  EXPECT_EQ(FormatToneList(Sequence(250), 8), "250, 251, 252, 253, 254, 255, 0, 1");
}

TEST(FormatToneListTest, FactoryDefaults) {
  const BeaconConfig defaults;
  const std::string text = FormatToneList(defaults.tones, defaults.toneCount);
  // Seven lines means six breaks, so by the every-tenth rule the default list holds between 61 and
  // 70 tones.
  EXPECT_EQ(text.size(), 242u);
  EXPECT_EQ(text.substr(0, 76),
            "1, 20, 1, 20, 1, 11, 11, 11, 1, 20, \r\n1, 20, 1, 11, 11, 11, 1, 23, 1, 23, \r\n");
  EXPECT_EQ(text.substr(text.size() - 15), "\r\n1, 23, 23, 23");
  std::size_t lines = 1;
  for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 7u);
}

// A negative count gives empty text, and a count beyond kMaxTones is formatted as kMaxTones.
TEST(FormatToneListTest, CountOutsideTheArrayIsBounded) {
  const ToneArray tones = Sequence(0);
  EXPECT_EQ(FormatToneList(tones, -5), "");
  EXPECT_EQ(FormatToneList(tones, 1000), FormatToneList(tones, kMaxTones));
}

// Blanks, commas, tabs, CR and LF all separate tokens, and runs of them count as one; text with no
// token gives the single tone 1. Values wrap to a byte (300 gives 44, -1 gives 255), a token is
// read only up to its first non-digit ("1.5" gives 1, "7;8" gives 7, "x" gives 0), and the two
// huge tokens give the low bytes of INT_MAX and INT_MIN.
TEST(ParseToneListTest, Tokens) {
  const struct {
    std::string text;
    std::vector<int> tones;
  } cases[] = {
      {"5,,7\r\n\r\n9", {5, 7, 9}},
      {" , ,, \t", {1}},
      {"", {1}},
      {"300", {44}},
      {"256", {0}},
      {"-1", {255}},
      {"1.5", {1}},
      {"x", {0}},
      {"7;8", {7}},
      {"\t3\t4\n", {3, 4}},
      {"99999999999", {255}},
      {"-99999999999", {0}},
      {"1, 20, \r\n23", {1, 20, 23}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.tones) << '"' << c.text << '"';
}

// Only the first count entries are written; entry 199 keeps 100 + 199 = 299, which is 43 as a
// byte.
TEST(ParseToneListTest, EntriesPastTheListKeepTheirValues) {
  ToneArray tones = Sequence(100);
  std::int32_t count = 0;
  ParseToneList("1 2", tones, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(tones[0], 1);
  EXPECT_EQ(tones[1], 2);
  EXPECT_EQ(tones[2], 102);
  EXPECT_EQ(tones[199], static_cast<std::uint8_t>(299));
}

// Any token after the 200th is dropped and the count stops at 200; entry 199 comes from token 199,
// which is 199 % 7 + 1 = 3. The comma after the last token adds no empty tone.
TEST(ParseToneListTest, TokensPastTwoHundredAreIgnored) {
  for (int tokens : {200, 201, 450}) {
    std::string text;
    for (int i = 0; i < tokens; ++i) text += std::to_string(i % 7 + 1) + ",";
    std::int32_t count = 0;
    const std::vector<int> tones = Parse(text, &count);
    EXPECT_EQ(count, kMaxTones) << tokens;
    EXPECT_EQ(tones[199], 199 % 7 + 1) << tokens;
  }
}

TEST(ParseToneListTest, ReadsBackWhatFormatWrote) {
  ToneArray tones{};
  // Index 0 gives 0, so a zero tone must survive the round trip too.
  for (int i = 0; i < kMaxTones; ++i) tones[i] = static_cast<std::uint8_t>((i * 37) % 100);
  // 10 and 11 sit on either side of the first line break, and 200 is the largest count.
  for (int count : {1, 9, 10, 11, 64, 199, 200}) {
    const std::string text = FormatToneList(tones, count);
    ToneArray back{};
    std::int32_t backCount = 0;
    ParseToneList(text, back, backCount);
    EXPECT_EQ(backCount, count);
    EXPECT_TRUE(std::equal(tones.begin(), tones.begin() + count, back.begin())) << count;
  }
}

}  // namespace
}  // namespace larkbeam::ui
