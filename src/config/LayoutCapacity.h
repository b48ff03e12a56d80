// How much Morse text and how many tones each image layout holds: the one
// place these numbers are written. The codecs place their text and tone areas
// from them; every other layer that speaks of a layout's room reads them here.
#pragma once

namespace larkbeam {

// Generations 2 and 3: the text and the tone list have fixed areas of their
// own, each followed by the place of its zero byte.
inline constexpr int kGen2TextCapacity = 60;   // characters
inline constexpr int kGen2ToneCapacity = 161;  // entries

// Generations 2 and 3: a time is a pair of bytes (seconds and minutes, or
// minutes and hours), so the longest is 255 and 59 of the smaller unit.
inline constexpr int kGen2LongestTime = 255 * 60 + 59;

// Generation 1: the text and the tone list share one area, each followed by a
// zero byte. A text alone takes up to kGen1TextCapacity characters; text and
// tones together take up to kGen1SharedCapacity places, so a text of L
// characters leaves kGen1SharedCapacity - L tones (none when L reaches it).
// The record never holds more than kMaxTones tones.
inline constexpr int kGen1TextCapacity = 239;    // characters
inline constexpr int kGen1SharedCapacity = 238;  // characters and tones together

}  // namespace larkbeam
