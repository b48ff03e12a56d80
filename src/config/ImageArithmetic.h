// Arithmetic shared by the two image codecs: clamping to a byte, the
// real-to-integer rule (add 0.5, truncate toward zero) made total so that no
// user value can reach undefined behaviour, 16-bit little-endian words, the
// calibration word, and bounded scans of zero-terminated runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "config/BeaconConfig.h"
#include "config/Image.h"

namespace larkbeam::image_math {

// The value clamped to lo..hi.
std::int32_t Clamp(std::int32_t value, std::int32_t lo, std::int32_t hi);

// The value clamped to 0..255, as a byte.
std::uint8_t ClampToByte(std::int32_t value);

// x + 0.5 truncated toward zero. Results beyond the 32-bit range saturate at
// its ends and NaN gives 0: a converted value that does not fit an integer
// must not become undefined behaviour.
std::int32_t RoundHalfUp(double x);

// x narrowed to a float; values beyond the float range become infinities.
float ToFloat(double x);

// The low 16 bits of `value`, low byte at `offset`.
void PutWord(Image& image, std::size_t offset, std::uint32_t value);
std::uint32_t GetWord(const Image& image, std::size_t offset);

// The calibration word of `percent` in a layout whose word for 0 % is
// `nominal`: nominal / (1 + percent / 100) narrowed to a float, then rounded
// half up. A NaN percentage counts as 0 %. The word is not clamped (PutWord
// keeps its low 16 bits, as the beacon reads them); exactly -100 % saturates,
// so 0xFFFF is stored.
std::uint32_t CalibrationWord(double nominal, float percent);

// The calibration `word` stands for: (nominal / word - 1) * 100. A word of 0
// counts as 1, the largest calibration a word can express, instead of an
// infinity.
float CalibrationPercent(double nominal, std::uint32_t word);

// Number of non-zero bytes from `start` up to the first zero byte, never
// reaching `end` (exclusive, at most the image size) and never more than
// `maxLength`. A start at or beyond `end` gives 0.
std::size_t RunLength(const Image& image, std::size_t start, std::size_t end,
                      std::size_t maxLength);

// The bytes of a text up to its first zero character.
std::span<const std::uint8_t> TextBytes(const std::string& text);

// The first config.toneCount entries of the tone list; toneCount is a plain
// field, so never more than the kMaxTones entries the record holds.
std::span<const std::uint8_t> ToneBytes(const BeaconConfig& config);

// The run from `start` (see RunLength, with no limit of its own) as a text.
std::string GetText(const Image& image, std::size_t start, std::size_t end);

// The run from `start` (see RunLength, at most kMaxTones entries) into
// config.tones and config.toneCount; entries beyond it are left alone.
void GetTones(const Image& image, std::size_t start, std::size_t end, BeaconConfig& config);

// Writes `bytes` from `start` while the position is at most `last`, then a
// zero byte at the next position. Sets `truncated` when some bytes found no
// room. Returns the position of the zero byte.
std::size_t PutRun(Image& image, std::size_t start, std::size_t last,
                   std::span<const std::uint8_t> bytes, bool& truncated);

// Marks all bits of `count` bytes from `first` as a field's.
void MarkBytes(ImageBits& bits, std::size_t first, std::size_t count);

}  // namespace larkbeam::image_math
