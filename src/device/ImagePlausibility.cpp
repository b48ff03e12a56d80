// Plausibility by the layout's own structure first (markers, offsets, digit
// nibbles, counts its encoder never writes otherwise), then by the decoded
// values a beacon really holds. A wrong layout breaks the structure almost
// always: the second-generation layout has its constant byte 245 and decimal
// digits in nibbles, the first its text offset 16 and a tone offset that
// points just past the text.
#include "device/ImagePlausibility.h"

#include <cmath>
#include <cstdio>

#include "config/ImageCodec.h"
#include "record/PrintableText.h"

namespace larkbeam {
namespace {

constexpr std::uint8_t kGen2Marker = 0xA8;  // byte 245 of the second-generation layout

// Where a run of non-zero bytes from `start` ends (its zero byte), or npos
// when none comes up to `last`.
std::size_t ZeroAfter(const Image& image, std::size_t start, std::size_t last) {
  for (std::size_t i = start; i <= last && i < image.size(); ++i)
    if (image[i] == 0) return i;
  return std::string::npos;
}

bool TextCharactersPlausible(const std::string& text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;  // control characters
  }
  return true;
}

std::string Gen2Structure(const Image& image) {
  if (image[245] != kGen2Marker) return "no layout marker at byte 245";
  for (const std::size_t i : {0u, 2u, 4u, 6u, 8u})
    if (image[i] > 59) return "a time with more than 59 seconds or minutes";
  for (std::size_t i = 10; i <= 13; ++i)
    if ((image[i] >> 4) > 9 || (image[i] & 0x0F) > 9) return "frequency digits that are no digits";
  for (const std::size_t i : {14u, 15u})
    for (const int nibble : {image[i] >> 4, image[i] & 0x0F})
      if (nibble < 1 || nibble > 10) return "unlock digits that are no digits";
  if (image[19] < 8 || image[19] > 80) return "a speed no beacon sends";
  if (ZeroAfter(image, 22, 82) == std::string::npos) return "a Morse text without its end";
  if (ZeroAfter(image, 83, 244) == std::string::npos) return "a tone list without its end";
  return {};
}

std::string Gen1Structure(const Image& image) {
  if (image[1] != 16) return "a text offset other than 16";
  const std::size_t textEnd = ZeroAfter(image, 16, 255);
  if (textEnd == std::string::npos) return "a Morse text without its end";
  const std::size_t tones = textEnd < 255 ? textEnd + 1 : 255;
  if (image[0] != tones) return "a tone offset that does not point past the text";
  if (ZeroAfter(image, tones, 255) == std::string::npos) return "a tone list without its end";
  if (image[5] < 3 || image[5] > 85) return "a speed no beacon sends";
  if (image[13] > 1) return "an LED byte other than 0 or 1";
  return {};
}

std::string ValuesProblem(const BeaconConfig& config) {
  if (config.morseText.empty()) return "an empty Morse text";
  if (!TextCharactersPlausible(config.morseText)) return "control characters in the Morse text";
  if (config.speed <= 0) return "speed 0";
  // A beacon is trimmed by a few percent; a word far off the nominal (or 0)
  // is another field's bytes.
  if (!std::isfinite(config.calibration) || std::fabs(config.calibration) > 50.0f)
    return "a calibration beyond 50 %";
  return {};
}

}  // namespace

LayoutReading ReadInLayout(const Image& image, DeviceGeneration layout) {
  LayoutReading reading;
  reading.layout = LayoutOf(layout);
  DecodeByGeneration(reading.layout, image, static_cast<std::int32_t>(image.size()),
                     reading.config);
  reading.why =
      reading.layout == DeviceGeneration::Gen1 ? Gen1Structure(image) : Gen2Structure(image);
  if (reading.why.empty()) reading.why = ValuesProblem(reading.config);
  reading.plausible = reading.why.empty();
  return reading;
}

std::string ReadingSummary(const LayoutReading& reading) {
  const BeaconConfig& c = reading.config;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, ", %d WPM, TX %.3f MHz, %d tones", c.speed,
                static_cast<double>(c.txFrequency), c.toneCount);
  return "text \"" + record::Printable(c.morseText) + "\"" + numbers;
}

}  // namespace larkbeam
