// Printable forms of raw bytes.
#include "record/PrintableText.h"

#include <cstdio>

#include "record/FieldValues.h"

namespace larkbeam::record {

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += Utf8FromLatin1(std::string_view(&ch, 1));
    }
  }
  return out;
}

}  // namespace larkbeam::record
