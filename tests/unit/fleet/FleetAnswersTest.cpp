// The one-port fleet run acts only on the answers it names: a slip of the
// keyboard is asked again, never taken for Enter (which writes a beacon).
#include <gtest/gtest.h>

#include "fleet/FleetAnswers.h"

namespace larkbeam::fleet {
namespace {

// Blanks, tabs and a trailing carriage return around the line are ignored, and so is letter case,
// so " S " and "SKIP\r" both mean Skip. A blank line means Enter, which programs the beacon. Near
// misses such as "skipp", two answers such as "s q", and an arrow key's escape bytes give no
// answer, so the question is asked again.
TEST(FleetAnswersTest, ConnectTakesEnterSkipAndQuitOnly) {
  const struct {
    const char* line;
    // nullopt stands for a line that is not an answer.
    std::optional<ConnectAnswer> answer;
  } cases[] = {
      {"", ConnectAnswer::Program},
      {"  \r", ConnectAnswer::Program},
      {"\t", ConnectAnswer::Program},
      {"s", ConnectAnswer::Skip},
      {" S ", ConnectAnswer::Skip},
      {"skip", ConnectAnswer::Skip},
      {"SKIP\r", ConnectAnswer::Skip},
      {"q", ConnectAnswer::Stop},
      {"Q", ConnectAnswer::Stop},
      {"quit", ConnectAnswer::Stop},
      {" Quit ", ConnectAnswer::Stop},
      {"x", std::nullopt},
      {"y", std::nullopt},
      {"sq", std::nullopt},
      {"s q", std::nullopt},
      {"skipp", std::nullopt},
      {"exit", std::nullopt},
      {"\x1b[A", std::nullopt},
  };
  // On failure the line is shown in quotes, so its blanks can be seen.
  for (const auto& c : cases)
    EXPECT_EQ(ReadConnectAnswer(c.line), c.answer) << '"' << c.line << '"';
}

// Here a blank line means ConnectAnother, not Write. Only "y" or "yes", in any case and with
// blanks around it, writes over the beacon. Even "n" gives no answer and is asked again.
TEST(FleetAnswersTest, OverwriteTakesYesOrEnterOnly) {
  const struct {
    const char* line;
    std::optional<OverwriteAnswer> answer;
  } cases[] = {
      {"", OverwriteAnswer::ConnectAnother},
      {" ", OverwriteAnswer::ConnectAnother},
      {"y", OverwriteAnswer::Write},
      {"Y", OverwriteAnswer::Write},
      {" yes\r", OverwriteAnswer::Write},
      {"YES", OverwriteAnswer::Write},
      {"n", std::nullopt},
      {"yess", std::nullopt},
      {"s", std::nullopt},
      {"q", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadOverwriteAnswer(c.line), c.answer) << '"' << c.line << '"';
}

}  // namespace
}  // namespace larkbeam::fleet
