// Small helpers for putting words together.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace larkbeam::words {

// `text` with its first letter a capital, as a sentence of its own starts.
inline std::string SentenceCase(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// `text` with each "{name}" of `fills` replaced by its value, for the
// sentences a front end gives as data ("kept in {backup}").
std::string Filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fills);

}  // namespace larkbeam::words
