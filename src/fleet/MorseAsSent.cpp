// Morse texts as sent (see MorseAsSent.h).
#include "fleet/MorseAsSent.h"

namespace larkbeam::fleet {

std::string MorseAsSent(const std::string& text) {
  std::string sent;
  bool gap = false;
  for (char c : text) {
    if (c == ' ') {
      gap = !sent.empty();
      continue;
    }
    if (gap) sent += ' ';
    gap = false;
    sent += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return sent;
}

}  // namespace larkbeam::fleet
