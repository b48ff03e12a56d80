// How long a Morse text lasts, by standard Morse timing: a dot is one unit, a
// dash three, one unit between the signs of a letter, three between letters,
// seven between words. The on-air model (OnAir.h) takes a beacon's Morse time
// from it; it is worked out from the text, never measured on a beacon.
#pragma once

#include <cstdint>
#include <string>

namespace larkbeam::fleet {

struct MorseLength {
  std::int64_t units = 0;  // dot units, gaps included
  // The text holds a character that has no Morse sign in the table: it is
  // counted as nothing, so the length is only an estimate.
  bool unknownCharacter = false;
};

// The length of `text` (the beacon's Latin-1 bytes) in dot units. Letters
// have no case; a run of blanks is one word gap of seven units, at either end
// too (a text repeats, so a trailing gap is part of its time on air):
// "PARIS " is 50 units, "PARIS" 43. A text with no sign lasts nothing.
MorseLength MorseUnits(const std::string& text);

// One dot at `wpm` words per minute, in microseconds: 1.2 s / wpm (a word,
// "PARIS ", is 50 units). `wpm` must be positive.
std::int64_t MorseDotMicros(std::int32_t wpm);

}  // namespace larkbeam::fleet
