// A lost port is told in words, not by the port's step names.
#include <gtest/gtest.h>

#include "serial/PortFailureText.h"

namespace larkbeam {
namespace {

// PortFailureText turns a port's failure message into words; each case gives a raw message and the
// words the result must begin with.
TEST(PortFailureTextTest, SaysWhatHappenedToThePort) {
  const struct {
    const char* message;
    const char* words;
  } cases[] = {
      {"Write: Failed 1", "writing to it failed"},
      {"Write: Failed 2", "writing to it failed"},
      {"Read: Failed 1", "reading from it failed"},
      {"Write: ComPort Invalid", "it could not be opened again"},
      {"Read: ComPort Invalid", "it could not be opened again"},
      {"Could not open Com Port /dev/ttyUSB0 (no such port)", "it could not be opened again"},
      {"something else", "something else"},
  };
  for (const auto& c : cases) {
    const std::string text = PortFailureText(c.message);
    // Only the start is checked, so words may follow the phrase; an unknown message such as
    // "something else" is passed on with its own text first.
    EXPECT_TRUE(text.starts_with(c.words)) << c.message << " -> " << text;
    // No result may keep the step name "Failed", whichever message went in.
    EXPECT_EQ(text.find("Failed"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace larkbeam
