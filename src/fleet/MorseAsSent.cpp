// Morse texts as sent (see MorseAsSent.h).
#include "fleet/MorseAsSent.h"

namespace larkbeam::fleet {

// Bytes 0x09 to 0x0D cover tab, line feed, vertical tab, form feed and carriage return.
bool IsMorseBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0; }

unsigned char MorseCapital(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // Latin-1 small letters sit 0x20 above their capitals. For example, 0xE9 becomes 0xC9.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

std::string MorseAsSent(const std::string& text) {
  std::string sent;
  bool gap = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsMorseBlank(c)) {
      // The gap is set only once something has been sent, so leading blanks add nothing. Trailing
      // blanks set it, but no later character writes it: " a  b " gives "A B".
      gap = !sent.empty();
      continue;
    }
    if (gap) sent += ' ';
    gap = false;
    sent += static_cast<char>(MorseCapital(c));
  }
  return sent;
}

}  // namespace larkbeam::fleet
