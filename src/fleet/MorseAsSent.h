// A Morse text as the beacon sends it, for telling whether two beacons would
// sound the same on air. The image holds the text byte for byte, but Morse
// has no letter case, and blanks only make gaps: the beacon repeats its text
// in a loop, so blanks at either end only lengthen the pause between
// repetitions, and a run of blanks inside is heard as one word gap.
#pragma once

#include <string>

namespace larkbeam::fleet {

// Every kind of blank in the beacon's character set (Latin-1): the space,
// tab, line ends and other C0 spacing, and the no-break space.
bool IsMorseBlank(unsigned char c);

// Morse has no letter case: every Latin-1 letter in its capital form
// (0xE0..0xFE less the division sign; ß and ÿ have no capital here).
unsigned char MorseCapital(unsigned char c);

// ASCII letters in upper case, blanks at either end dropped and each run of
// blanks inside as one: " moe " and "MOE", " A " and "A" give the same.
std::string MorseAsSent(const std::string& text);

}  // namespace larkbeam::fleet
