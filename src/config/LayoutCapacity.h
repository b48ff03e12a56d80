// How much Morse text and how many tones each image layout holds: the one
// place these numbers are written. The codecs place their text and tone areas
// from them; every other layer that speaks of a layout's room reads them here.
#pragma once

namespace larkbeam {

// Generations 2 and 3: the text and the tone list have fixed areas of their
// own, each followed by the place of its zero byte.
inline constexpr int kGen2TextCapacity = 60;   // characters
inline constexpr int kGen2ToneCapacity = 161;  // entries

// Generation 1: the text and the tone list share one area, each followed by a
// zero byte. A text alone takes up to 239 characters; text and tones together
// take up to 238 entries, so a text of L characters leaves 238 - L tones
// (none from L = 238 on). The record never holds more than kMaxTones tones.
inline constexpr int kGen1TextCapacity = 239;  // characters
inline constexpr int kGen1SharedCapacity = 238;

constexpr int Gen1ToneCapacity(int textLength) {
  return textLength < kGen1SharedCapacity ? kGen1SharedCapacity - textLength : 0;
}

}  // namespace larkbeam
