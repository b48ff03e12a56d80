// Putting words together (see Sentence.h).
#include "words/Sentence.h"

namespace larkbeam::words {

std::string Filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fills) {
  std::string out;
  std::size_t at = 0;
  // At each position the fills are tried in order and the first matching name wins; unmatched
  // characters are copied one at a time, and inserted values are never scanned again.
  while (at < text.size()) {
    bool filled = false;
    for (const auto& [name, value] : fills) {
      if (text.substr(at).starts_with(name)) {
        out += value;
        at += name.size();
        filled = true;
        break;
      }
    }
    // For example, "kept in {backup}" with {"{backup}", "a.lb1"} copies eight characters and then
    // replaces the name, giving "kept in a.lb1".
    if (!filled) out += text[at++];
  }
  return out;
}

}  // namespace larkbeam::words
