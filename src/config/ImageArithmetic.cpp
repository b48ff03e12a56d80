// Arithmetic shared by the two image codecs (see ImageArithmetic.h).
#include "config/ImageArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace larkbeam::image_math {

std::int32_t Clamp(std::int32_t value, std::int32_t lo, std::int32_t hi) {
  return std::clamp(value, lo, hi);
}

std::uint8_t ClampToByte(std::int32_t value) {
  return static_cast<std::uint8_t>(Clamp(value, 0, 255));
}

// Truncating after adding 0.5 rounds ties toward positive: 2.5 gives 3, 1.49 gives 1, -2.5 gives
// -2 and -0.7 gives 0.
std::int32_t RoundHalfUp(double x) {
  const double y = std::trunc(x + 0.5);
  // NaN survives both the addition and trunc, so it is caught here; infinities fall through to the
  // bound checks below.
  if (std::isnan(y)) return 0;
  // Both bounds are exact doubles, so the comparisons decide the range exactly.
  if (y >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  // The checks run before the cast because casting a double outside the int32 range is undefined
  // behaviour.
  if (y <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(y);
}

float ToFloat(double x) {
  constexpr double kMax = std::numeric_limits<float>::max();
  // NaN fails both comparisons and is cast to a float NaN.
  if (x > kMax) return std::numeric_limits<float>::infinity();
  if (x < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

// Bits above 16 are dropped: 0x12345 stores 0x45, then 0x23.
void PutWord(Image& image, std::size_t offset, std::uint32_t value) {
  image[offset] = static_cast<std::uint8_t>(value & 0xFFu);
  image[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
}

std::uint32_t GetWord(const Image& image, std::size_t offset) {
  // Reads back the PutWord order: bytes 0x45, 0x23 give 0x45 + 256 * 0x23 = 0x2345.
  return image[offset] + 256u * image[offset + 1];
}

std::uint32_t CalibrationWord(double nominal, float percent) {
  const double p = std::isnan(percent) ? 0.0 : static_cast<double>(percent);
  // Example with nominal 10000 and 25 %: 10000 / 1.25 = 8000, which is narrowed to a float before
  // rounding.
  const float q = ToFloat(nominal / (p / 100.0 + 1.0));
  return static_cast<std::uint32_t>(RoundHalfUp(q));
}

float CalibrationPercent(double nominal, std::uint32_t word) {
  // Inverse of CalibrationWord: nominal 10000 and word 8000 give (1.25 - 1) * 100 = 25 %.
  return ToFloat((nominal / std::max(word, 1u) - 1.0) * 100.0);
}

std::size_t RunLength(const Image& image, std::size_t start, std::size_t end,
                      std::size_t maxLength) {
  // Clipping end keeps the scan inside the image whatever the caller passes.
  end = std::min(end, image.size());
  std::size_t length = 0;
  for (std::size_t pos = start; pos < end && length < maxLength && image[pos] != 0; ++pos) {
    ++length;
  }
  return length;
}

std::span<const std::uint8_t> TextBytes(const std::string& text) {
  // find gives npos when there is no zero, so min picks the whole size. The span points into
  // `text`, so it is valid only while `text` is unchanged.
  const std::size_t length = std::min(text.find('\0'), text.size());
  return {reinterpret_cast<const std::uint8_t*>(text.data()), length};
}

std::span<const std::uint8_t> ToneBytes(const BeaconConfig& config) {
  // The clamp makes a negative count an empty span and caps a larger one at kMaxTones, so first()
  // stays within the array.
  const std::int32_t count = Clamp(config.toneCount, 0, kMaxTones);
  return std::span(config.tones).first(static_cast<std::size_t>(count));
}

std::string GetText(const Image& image, std::size_t start, std::size_t end) {
  // image.size() as the limit means only `end` and the first zero byte stop the text.
  const std::size_t length = RunLength(image, start, end, image.size());
  if (length == 0) return {};
  return {reinterpret_cast<const char*>(image.data() + start), length};
}

void GetTones(const Image& image, std::size_t start, std::size_t end, BeaconConfig& config) {
  const std::size_t count = RunLength(image, start, end, kMaxTones);
  // count is at most kMaxTones, so the copy fits config.tones.
  std::copy_n(image.data() + start, count, config.tones.begin());
  config.toneCount = static_cast<std::int32_t>(count);
}

// Example: start 10, last 12 and "ABCD" write positions 10 to 12, set truncated, put the zero at
// 13 and return 13. `truncated` is only ever set, never cleared.
std::size_t PutRun(Image& image, std::size_t start, std::size_t last,
                   std::span<const std::uint8_t> bytes, bool& truncated) {
  std::size_t pos = start;
  for (std::uint8_t byte : bytes) {
    if (pos > last) {
      truncated = true;
      break;
    }
    image[pos++] = byte;
  }
  image[pos] = 0;
  return pos;
}

void MarkBytes(ImageBits& bits, std::size_t first, std::size_t count) {
  // 0xFF marks every bit of each byte.
  std::fill_n(bits.begin() + static_cast<std::ptrdiff_t>(first), count, 0xFF);
}

}  // namespace larkbeam::image_math
