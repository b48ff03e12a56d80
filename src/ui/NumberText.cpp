// Locale-free number formatting and parsing for the dialog's fields.
#include "ui/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "config/FloatChars.h"
#include "record/NumberGrammar.h"

namespace larkbeam::ui {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
std::size_t SkipSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

}  // namespace

std::string FormatInt(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatInt04(std::int32_t value) {
  std::string digits = FormatInt(value);
  const bool negative = value < 0;
  if (digits.size() < 4) digits.insert(negative ? 1 : 0, 4 - digits.size(), '0');
  return digits;
}

std::string FormatReal(float value) {
  // The largest float in fixed point takes 39 digits, a sign and ".000".
  char buffer[64];
  const auto result = FixedToChars(buffer, buffer + sizeof buffer, static_cast<double>(value), 3);
  return std::string(buffer, result.ptr);
}

std::int32_t ParseInt(std::string_view text) {
  const std::size_t start = SkipSpace(text);
  const std::size_t end = record::ScanInteger(text, start);
  std::size_t i = start;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate in 64 bits and stop growing once past the 32-bit range, so any
  // number of digits saturates instead of overflowing.
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; i < end; ++i) {
    if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

float ParseReal(std::string_view text) {
  // Only the longest prefix that fits the grammar is converted.
  const record::RealScan scan = record::ScanReal(text, SkipSpace(text));
  if (scan.intDigits + scan.fracDigits == 0) return 0.0f;
  const std::size_t intDigits = scan.intDigits;
  const std::size_t fracDigits = scan.fracDigits;
  const std::int64_t exponent = scan.exponent;
  const bool negative = scan.negative;

  const std::string_view number = text.substr(scan.digitsAt, scan.end - scan.digitsAt);
  double value = 0.0;
  const auto result = CharsToDouble(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the decimal order of the
    // leading non-zero digit.
    std::int64_t order = 0;
    std::size_t seen = 0;
    for (char c : number.substr(0, intDigits + (fracDigits ? fracDigits + 1 : 0))) {
      if (c == '.') continue;
      if (c != '0') break;
      ++seen;
    }
    order = static_cast<std::int64_t>(intDigits) - 1 - static_cast<std::int64_t>(seen) + exponent;
    value = order > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }

  constexpr double kFloatMax = std::numeric_limits<float>::max();
  if (value > kFloatMax) value = kFloatMax;
  const float magnitude = static_cast<float>(value);
  return negative ? -magnitude : magnitude;
}

}  // namespace larkbeam::ui
