// The typed-number grammar (see NumberGrammar.h).
#include "record/NumberGrammar.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "config/FloatChars.h"

namespace larkbeam::record {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

std::size_t SkipSign(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// Gives the index of the first non-blank, or the size when every character is blank, so removing
// that prefix empties an all-blank text.
std::size_t SkipBlanks(std::string_view text) {
  const std::size_t at = text.find_first_not_of(kBlanks);
  return at == std::string_view::npos ? text.size() : at;
}

}  // namespace

// A lone sign is not an integer: "-x" returns `at`, while "-12x" returns the index just past the
// 2.
std::size_t ScanInteger(std::string_view text, std::size_t at) {
  const std::size_t digits = SkipSign(text, at);
  const std::size_t end = SkipDigits(text, digits);
  return end > digits ? end : at;
}

// For example, "-1.5e3" gives negative, digitsAt 1, intDigits 1, fracDigits 1, exponent 3 and end
// 6.
RealScan ScanReal(std::string_view text, std::size_t at) {
  RealScan scan;
  scan.end = at;
  scan.negative = at < text.size() && text[at] == '-';
  std::size_t i = SkipSign(text, at);
  scan.digitsAt = i;
  const std::size_t intEnd = SkipDigits(text, i);
  scan.intDigits = intEnd - i;
  i = intEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fracEnd = SkipDigits(text, i + 1);
    scan.fracDigits = fracEnd - (i + 1);
    // A bare "." has no digits, so i stays before it; "5." and ".5" both take in the point.
    if (scan.intDigits + scan.fracDigits > 0) i = fracEnd;
  }
  // Without digits, end stays at `at`, so a sign alone is not consumed.
  if (scan.intDigits + scan.fracDigits == 0) return scan;
  // An exponent counts only with a digit; "1e" is the number 1 and an "e".
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t digits = SkipSign(text, i + 1);
    if (digits < text.size() && IsDigit(text[digits])) {
      std::int64_t exponent = 0;
      std::size_t j = digits;
      for (; j < text.size() && IsDigit(text[j]); ++j)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
      // text[i + 1] is the exponent's sign when there is one; an unsigned exponent is positive.
      scan.exponent = text[i + 1] == '-' ? -exponent : exponent;
      i = j;
    }
  }
  scan.end = i;
  return scan;
}

std::string_view TrimBlanks(std::string_view text) {
  text.remove_prefix(SkipBlanks(text));
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

bool WholeInteger(std::string_view text) {
  return !text.empty() && ScanInteger(text) == text.size();
}

bool WholeReal(std::string_view text) { return !text.empty() && ScanReal(text).end == text.size(); }

std::vector<std::string_view> ToneListTokens(std::string_view text, std::size_t most) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (tokens.size() < most) {
    // Runs of separators count as one, so "1,,2" gives two tokens and leading or trailing
    // separators give none.
    at = text.find_first_not_of(kToneSeparators, at);
    if (at == std::string_view::npos) break;
    std::size_t end = text.find_first_of(kToneSeparators, at);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

std::int32_t TypedInteger(std::string_view text) {
  const std::size_t start = SkipBlanks(text);
  // With no integer, end equals start, so the loop below does nothing and the result is 0.
  const std::size_t end = ScanInteger(text, start);
  std::size_t i = start;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate in 64 bits and stop growing once past the 32-bit range, so any
  // number of digits saturates instead of overflowing.
  constexpr std::int64_t kCap = std::int64_t{1} << 32;
  std::int64_t magnitude = 0;
  for (; i < end; ++i) {
    // "99999999999" stops growing past 2^32 and then saturates to the int32 maximum, while
    // "-2147483648" fits exactly after negation.
    if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

float TypedReal(std::string_view text) {
  // Only the longest prefix that fits the grammar is converted.
  const RealScan scan = ScanReal(text, SkipBlanks(text));
  // Text without digits, such as "inf", "-" or "", reads as 0.
  if (scan.intDigits + scan.fracDigits == 0) return 0.0f;
  const std::size_t intDigits = scan.intDigits;
  const std::size_t fracDigits = scan.fracDigits;
  const std::int64_t exponent = scan.exponent;
  const bool negative = scan.negative;

  // The sign is left out here and put back at the end, so both signs clamp alike.
  const std::string_view number = text.substr(scan.digitsAt, scan.end - scan.digitsAt);
  double value = 0.0;
  const auto result = CharsToDouble(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the decimal order of the
    // leading non-zero digit.
    std::int64_t order = 0;
    std::size_t seen = 0;
    // Counts the leading zeros across both digit runs, skipping the point: "0.001e-400" has three,
    // giving order 1-1-3-400 = -403, so the value becomes 0.
    for (char c : number.substr(0, intDigits + (fracDigits ? fracDigits + 1 : 0))) {
      if (c == '.') continue;
      if (c != '0') break;
      ++seen;
    }
    order = static_cast<std::int64_t>(intDigits) - 1 - static_cast<std::int64_t>(seen) + exponent;
    // A positive order means overflow, so the value takes the largest double, which the clamp
    // below brings down to the largest float.
    value = order > 0 ? std::numeric_limits<double>::max() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }

  constexpr double kFloatMax = std::numeric_limits<float>::max();
  // Clamping before the cast keeps the result finite: "1e39" becomes the largest float, and
  // "-1e39" its negative.
  if (value > kFloatMax) value = kFloatMax;
  const float magnitude = static_cast<float>(value);
  return negative ? -magnitude : magnitude;
}

std::vector<std::int32_t> TypedTones(std::string_view text) {
  std::vector<std::int32_t> values;
  // Each token goes through TypedInteger, so "300, x" gives 300 and 0.
  for (const std::string_view token : ToneListTokens(text)) values.push_back(TypedInteger(token));
  return values;
}

}  // namespace larkbeam::record
