// Text shown by the commands and put in JSON: nothing in it may act on the
// terminal (C0, DEL and C1 controls: U+009B is a CSI to many terminals) or
// reorder the line around it (bidirectional embeddings, overrides and
// isolates); everything else is kept as it is.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/BeaconConfig.h"
#include "record/ConfigJson.h"
#include "record/ConfigListing.h"
#include "record/PrintableText.h"

namespace larkbeam::record {
namespace {

struct TextCase {
  const char* name;
  std::string in;
  std::string printable;  // PrintableUtf8
  std::string json;       // JsonQuoted
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class PrintableTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrintableTextTest, EscapesWhatActsOnTheTerminalAndKeepsTheRest) {
  const TextCase& c = GetParam();
  EXPECT_EQ(PrintableUtf8(c.in), c.printable);
  EXPECT_EQ(JsonQuoted(c.in), c.json);
  // The JSON reads back as the text itself.
  if (c.name != std::string("NotUtf8")) {
    EXPECT_EQ(nlohmann::json::parse(c.json).get<std::string>(), c.in);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTextTest,
    ::testing::Values(
        TextCase{"Plain", "fox1 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
                 "fox1 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\"fox1 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\""},
        TextCase{"C0", "a\x1b[2Jb\n", "a\\x1B[2Jb\\n", "\"a\\u001b[2Jb\\n\""},
        TextCase{"Del", "a\x7f", "a\\x7F", "\"a\\u007f\""},
        TextCase{"C1Csi",
                 "a\xC2\x9B"
                 "31mb",
                 "a\\u009B31mb", "\"a\\u009b31mb\""},
        TextCase{"C1Osc",
                 "\xC2\x9D"
                 "0;x\xC2\x9C",
                 "\\u009D0;x\\u009C", "\"\\u009d0;x\\u009c\""},
        TextCase{"RightToLeftOverride",
                 "fox\xE2\x80\xAE"
                 "1xof",
                 "fox\\u202E1xof", "\"fox\\u202e1xof\""},
        TextCase{"Isolates", "\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069", "\"\\u2066x\\u2069\""},
        TextCase{"Embedding", "\xE2\x80\xAAx\xE2\x80\xAC", "\\u202Ax\\u202C",
                 "\"\\u202ax\\u202c\""},
        // Shown, where it would hide; JSON keeps it.
        TextCase{"ZeroWidthSpace", "fox1\xE2\x80\x8B", "fox1\\u200B", "\"fox1\xE2\x80\x8B\""},
        TextCase{"NotUtf8",
                 "a\xFF"
                 "b",
                 "a\\xFFb",
                 "\"a\xEF\xBF\xBD"
                 "b\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Latin-1 bytes (the beacon's own): C1 bytes escaped, the rest as UTF-8.
TEST(PrintableBytesTest, C1BytesAreEscaped) {
  EXPECT_EQ(Printable("Version Read : \x9B"
                      "31m\x85\xA0\xE9\xFF"),
            "Version Read : \\u009B31m\\u0085\xC2\xA0\xC3\xA9\xC3\xBF");
  // A backslash is escaped too: "fox" + ESC and the text "fox\x1B" print apart.
  EXPECT_EQ(Printable("fox\x1B"), "fox\\x1B");
  EXPECT_EQ(Printable("fox\\x1B"), "fox\\\\x1B");
}

// JSON as a writer made it: raw C1 and bidirectional controls become
// escapes; what was escaped already, and the rest, stays.
TEST(EscapeJsonTextTest, EscapesRawControlsOnly) {
  EXPECT_EQ(EscapeJsonText("{\"a\": \"x\xC2\x9By\xE2\x80\xAE\", \"b\": \"\\u001b\xC3\xA9\"}"),
            "{\"a\": \"x\\u009by\\u202e\", \"b\": \"\\u001b\xC3\xA9\"}");
}

// A line shortened to a width keeps whole characters: "é" is two bytes.
TEST(FirstCharactersTest, CutsOnlyWhereACharacterBegins) {
  const struct {
    const char* text;
    std::size_t count;
    const char* first;
  } cases[] = {
      {"fox1", 10, "fox1"},   {"fox1", 4, "fox1"},
      {"fox1", 3, "fox"},     {"f\xC3\xA9x", 2, "f\xC3\xA9"},
      {"f\xC3\xA9x", 1, "f"}, {"\xE2\x80\xAE!", 1, "\xE2\x80\xAE"},
      {"abc", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstCharacters(c.text, c.count), c.first) << c.text << " " << c.count;
}

// A Morse text with a C1 byte, in the listing and in JSON: escaped, and
// the JSON still reads back to the same byte.
TEST(RecordTextTest, AMorseTextWithAC1ByteIsEscapedEverywhere) {
  BeaconConfig config;
  config.morseText =
      "A\x9B"
      "2JB";
  const std::string listing = FormatConfigListing(config);
  EXPECT_NE(listing.find("Text: \"A\\u009b2JB\"\n"), std::string::npos) << listing;
  const std::string json = ConfigToJson(config);
  EXPECT_NE(json.find("\"morseText\": \"A\\u009b2JB\""), std::string::npos) << json;
  EXPECT_EQ(json.find("\xC2\x9B"), std::string::npos);
  BeaconConfig back;
  std::string error;
  ASSERT_TRUE(ApplyConfigJson(json, back, error)) << error;
  EXPECT_EQ(back.morseText, config.morseText);
}

}  // namespace
}  // namespace larkbeam::record
