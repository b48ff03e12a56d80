// The members of a JSON object and the elements of a JSON array as the exact
// text of each value. A value handed on as text keeps its own digits, so a
// configuration nested in a larger document (a fleet plan) is read by the
// configuration reader exactly as if it stood in a file of its own.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace larkbeam::record {

struct JsonMember {
  std::string key;
  std::string_view value;
};

// JSON text holds no NUL byte, but the parser takes one for the end of its
// input and ignores what follows: a document with a NUL is refused, with its
// place ("malformed JSON: a NUL byte at offset 12"). Every JSON text that is
// read is checked first.
bool CheckNoNulByte(std::string_view text, std::string& error);

// `text` must be well-formed JSON (checked by the caller); false when it is
// not an object or an array respectively.
bool JsonObjectMembers(std::string_view text, std::vector<JsonMember>& members);
bool JsonArrayElements(std::string_view text, std::vector<std::string_view>& elements);

}  // namespace larkbeam::record
