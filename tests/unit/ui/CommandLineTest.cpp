// The "/NOLIMIT" switch: how the program name is skipped and how the tail is
// compared.
#include <gtest/gtest.h>

#include <string>

#include "ui/CommandLine.h"

namespace larkbeam::ui {
namespace {

bool Lead81(unsigned char c) { return c == 0x81; }

TEST(CommandLineTest, NoLimitTails) {
  const struct {
    std::string line;
    bool noLimit;
  } cases[] = {
      {"LarkbeamConfig.exe /NOLIMIT", true},
      {"LarkbeamConfig.exe /nolimit", true},
      {"LarkbeamConfig.exe /NoLiMiT", true},
      {"\"C:\\Program Files\\Lark Beam\\LarkbeamConfig.exe\" /NOLIMIT", true},
      {"p.exe    \t  /NOLIMIT", true},
      {"p.exe\x01/NOLIMIT", true},
      {std::string("p.exe /NOLIMIT\0junk", 19), true},
      {"p.exe /NOLIMIT ", false},
      {"p.exe /NOLIMIT\t", false},
      {"p.exe /NOLIMIT x", false},
      {"p.exe /NOLIMIT /NOLIMIT", false},
      {"p.exe -NOLIMIT", false},
      {"p.exe NOLIMIT", false},
      {"p.exe /NOLIMI", false},
      {"p.exe /NOLIMITS", false},
      {"p.exe", false},
      {"p.exe   ", false},
      {"", false},
      {"/NOLIMIT", false},                    // that is the program name
      {"\"C:\\a b\\p.exe\"/NOLIMIT", false},  // no blank after the quote
      {"\"p.exe /NOLIMIT", false},            // quote never closed
      {"p.exe \"/NOLIMIT\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNoLimitCommandLine(c.line), c.noLimit) << c.line;
}

TEST(CommandLineTest, TailKeepsTrailingBlanks) {
  EXPECT_EQ(CommandTail("p.exe  a b "), "a b ");
  EXPECT_EQ(CommandTail("\"a b\" x"), "x");
  EXPECT_EQ(CommandTail("a\"b c\"d e"), "e");
}

TEST(CommandLineTest, LeadByteTakesItsTrailByte) {
  // 0x81 0x22 is one character whose trail byte looks like a double quote.
  const std::string line = "p\x81\"x.exe /NOLIMIT";
  EXPECT_TRUE(IsNoLimitCommandLine(line, Lead81));
  EXPECT_FALSE(IsNoLimitCommandLine(line));  // read as an unclosed quote
}

}  // namespace
}  // namespace larkbeam::ui
