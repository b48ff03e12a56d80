// A small scanner over text that is already known to be well-formed JSON:
// it only has to find where each value starts and ends.
#include "record/JsonSpans.h"

#include <nlohmann/json.hpp>

namespace larkbeam::record {
namespace {

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
}

// Past the string that starts at `at` (its opening quote).
void SkipString(std::string_view text, std::size_t& at) {
  ++at;
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  ++at;
}

// Past the value that starts at `at`.
void SkipValue(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return;
  if (text[at] == '"') {
    SkipString(text, at);
    return;
  }
  if (text[at] == '{' || text[at] == '[') {
    int depth = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {
        SkipString(text, at);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++at;
      if (depth == 0) return;
    }
    return;
  }
  while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' &&
         text[at] != ' ' && text[at] != '\t' && text[at] != '\n' && text[at] != '\r')
    ++at;
}

// The items between `open` and its closing bracket, each a span of text.
template <typename OnItem>
bool Walk(std::string_view text, char open, OnItem onItem) {
  std::size_t at = 0;
  SkipBlanks(text, at);
  if (at >= text.size() || text[at] != open) return false;
  ++at;
  const char close = open == '{' ? '}' : ']';
  for (;;) {
    SkipBlanks(text, at);
    if (at >= text.size()) return false;
    if (text[at] == close) return true;
    if (text[at] == ',') {
      ++at;
      continue;
    }
    const std::size_t before = at;
    onItem(at);
    if (at <= before) return false;  // not well-formed after all
  }
}

}  // namespace

bool CheckNoNulByte(std::string_view text, std::string& error) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return true;
  error = "malformed JSON: a NUL byte at offset " + std::to_string(at);
  return false;
}

bool JsonObjectMembers(std::string_view text, std::vector<JsonMember>& members) {
  members.clear();
  return Walk(text, '{', [&](std::size_t& at) {
    const std::size_t keyStart = at;
    SkipString(text, at);
    JsonMember member;
    member.key = nlohmann::json::parse(text.substr(keyStart, at - keyStart)).get<std::string>();
    SkipBlanks(text, at);
    ++at;  // the colon
    SkipBlanks(text, at);
    const std::size_t valueStart = at;
    SkipValue(text, at);
    member.value = text.substr(valueStart, at - valueStart);
    members.push_back(std::move(member));
  });
}

bool JsonArrayElements(std::string_view text, std::vector<std::string_view>& elements) {
  elements.clear();
  return Walk(text, '[', [&](std::size_t& at) {
    const std::size_t start = at;
    SkipValue(text, at);
    elements.push_back(text.substr(start, at - start));
  });
}

}  // namespace larkbeam::record
