// Reading the answers of the one-port fleet run (see FleetAnswers.h).
#include "fleet/FleetAnswers.h"

namespace larkbeam::fleet {
namespace {

// The answer without blanks around it (a terminal may send "\r" too), in
// lower case.
std::string Normal(std::string_view line) {
  // Only space, tab, CR and LF count as blanks, so " Skip\r\n" trims to "Skip" and then lowers to
  // "skip".
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  std::string out(line);
  // Only ASCII A to Z are lowered; every other byte, those of UTF-8 letters included, passes
  // unchanged.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<ConnectAnswer> ReadConnectAnswer(std::string_view line) {
  const std::string answer = Normal(line);
  // A blank line trims to empty and so counts as Enter, which programs; anything not matched
  // below, such as "sk" or "no", gives nullopt and the caller asks again.
  if (answer.empty()) return ConnectAnswer::Program;
  if (answer == "s" || answer == "skip") return ConnectAnswer::Skip;
  if (answer == "q" || answer == "quit") return ConnectAnswer::Stop;
  return std::nullopt;
}

std::optional<OverwriteAnswer> ReadOverwriteAnswer(std::string_view line) {
  const std::string answer = Normal(line);
  // No answer here declines: Enter connects another beacon, and "n" or "no" gives nullopt.
  if (answer.empty()) return OverwriteAnswer::ConnectAnother;
  if (answer == "y" || answer == "yes") return OverwriteAnswer::Write;
  return std::nullopt;
}

std::string ConnectQuestion(const std::string& name, const std::string& port) {
  // The letters offered here must match the ones ReadConnectAnswer accepts.
  return "Connect " + name + " to " + port + " and press Enter (s: skip it, q: stop here): ";
}

std::string ConnectAnswers(const std::string& name) {
  return "Enter programs " + name + ", s skips it, q stops here";
}

std::string FoundProgrammedText(const std::string& port, const std::string& text,
                                const std::string& earlier) {
  return "The beacon on " + port + " holds " + text + ", written to " + earlier + " in this run";
}

std::string OverwriteQuestion(const std::string& found, const std::string& name) {
  return found + ". Write " + name + " over it? (y: write; Enter: connect another) ";
}

std::string OverwriteAnswers(const std::string& name) {
  return "y writes " + name + ", Enter connects another beacon";
}

}  // namespace larkbeam::fleet
