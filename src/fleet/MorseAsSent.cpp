// Morse texts as sent (see MorseAsSent.h).
#include "fleet/MorseAsSent.h"

namespace larkbeam::fleet {
namespace {

// Every kind of blank in the beacon's character set (Latin-1): the space,
// tab, line ends and other C0 spacing, and the no-break space.
bool IsBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0; }

// Morse has no letter case: every Latin-1 letter in its capital form
// (0xE0..0xFE less the division sign; ß and ÿ have no capital here).
unsigned char Capital(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

}  // namespace

std::string MorseAsSent(const std::string& text) {
  std::string sent;
  bool gap = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsBlank(c)) {
      gap = !sent.empty();
      continue;
    }
    if (gap) sent += ' ';
    gap = false;
    sent += static_cast<char>(Capital(c));
  }
  return sent;
}

}  // namespace larkbeam::fleet
