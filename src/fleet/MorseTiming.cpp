// Morse lengths (see MorseTiming.h). The table is the international Morse
// code with the usual signs for Latin-1 letters; a character outside it is
// flagged, not guessed.
#include "fleet/MorseTiming.h"

#include <array>
#include <string_view>

#include "fleet/MorseAsSent.h"

namespace larkbeam::fleet {
namespace {

struct Sign {
  unsigned char character;
  std::string_view code;  // '.' and '-'
};

constexpr std::array kSigns = {
    Sign{'A', ".-"},      Sign{'B', "-..."},   Sign{'C', "-.-."},   Sign{'D', "-.."},
    Sign{'E', "."},       Sign{'F', "..-."},   Sign{'G', "--."},    Sign{'H', "...."},
    Sign{'I', ".."},      Sign{'J', ".---"},   Sign{'K', "-.-"},    Sign{'L', ".-.."},
    Sign{'M', "--"},      Sign{'N', "-."},     Sign{'O', "---"},    Sign{'P', ".--."},
    Sign{'Q', "--.-"},    Sign{'R', ".-."},    Sign{'S', "..."},    Sign{'T', "-"},
    Sign{'U', "..-"},     Sign{'V', "...-"},   Sign{'W', ".--"},    Sign{'X', "-..-"},
    Sign{'Y', "-.--"},    Sign{'Z', "--.."},   Sign{'0', "-----"},  Sign{'1', ".----"},
    Sign{'2', "..---"},   Sign{'3', "...--"},  Sign{'4', "....-"},  Sign{'5', "....."},
    Sign{'6', "-...."},   Sign{'7', "--..."},  Sign{'8', "---.."},  Sign{'9', "----."},
    Sign{'.', ".-.-.-"},  Sign{',', "--..--"}, Sign{'?', "..--.."}, Sign{'\'', ".----."},
    Sign{'!', "-.-.--"},  Sign{'/', "-..-."},  Sign{'(', "-.--."},  Sign{')', "-.--.-"},
    Sign{'&', ".-..."},   Sign{':', "---..."}, Sign{';', "-.-.-."}, Sign{'=', "-...-"},
    Sign{'+', ".-.-."},   Sign{'-', "-....-"}, Sign{'_', "..--.-"}, Sign{'"', ".-..-."},
    Sign{'$', "...-..-"}, Sign{'@', ".--.-."}, Sign{0xC0, ".--.-"}, Sign{0xC4, ".-.-"},
    Sign{0xC5, ".--.-"},  Sign{0xC6, ".-.-"},  Sign{0xC7, "-.-.."}, Sign{0xC8, ".-..-"},
    Sign{0xC9, "..-.."},  Sign{0xD0, "..--."}, Sign{0xD1, "--.--"}, Sign{0xD6, "---."},
    Sign{0xD8, "---."},   Sign{0xDC, "..--"},  Sign{0xDE, ".--.."}, Sign{0xDF, "...--.."},
};

// The units of one sign, its inner gaps included; 0 when it has none.
std::int64_t SignUnits(unsigned char c) {
  for (const Sign& sign : kSigns) {
    if (sign.character != c) continue;
    std::int64_t units = static_cast<std::int64_t>(sign.code.size()) - 1;
    for (const char element : sign.code) units += element == '-' ? 3 : 1;
    return units;
  }
  return 0;
}

constexpr std::int64_t kLetterGap = 3;
constexpr std::int64_t kWordGap = 7;

}  // namespace

MorseLength MorseUnits(const std::string& text) {
  MorseLength length;
  bool anySign = false;
  bool blanks = false;  // a run of blanks since the last sign (or the start)
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsMorseBlank(c)) {
      blanks = true;
      continue;
    }
    const std::int64_t units = SignUnits(MorseCapital(c));
    if (units == 0) {
      length.unknownCharacter = true;
      continue;
    }
    if (blanks) {
      length.units += kWordGap;
    } else if (anySign) {
      length.units += kLetterGap;
    }
    length.units += units;
    anySign = true;
    blanks = false;
  }
  if (!anySign) return {0, length.unknownCharacter};
  if (blanks) length.units += kWordGap;
  return length;
}

std::int64_t MorseDotMicros(std::int32_t wpm) {
  // Rounded to the nearest microsecond: times stay whole numbers, so two
  // windows that merely touch are never taken to overlap.
  return (2'400'000 / wpm + 1) / 2;
}

}  // namespace larkbeam::fleet
