// The typed-number grammar (see NumberGrammar.h).
#include "record/NumberGrammar.h"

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

}  // namespace

std::size_t ScanInteger(std::string_view text, std::size_t at) {
  const std::size_t digits = SkipSign(text, at);
  const std::size_t end = SkipDigits(text, digits);
  return end > digits ? end : at;
}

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
    if (scan.intDigits + scan.fracDigits > 0) i = fracEnd;
  }
  if (scan.intDigits + scan.fracDigits == 0) return scan;
  // An exponent counts only with a digit; "1e" is the number 1 and an "e".
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t digits = SkipSign(text, i + 1);
    if (digits < text.size() && IsDigit(text[digits])) {
      std::int64_t exponent = 0;
      std::size_t j = digits;
      for (; j < text.size() && IsDigit(text[j]); ++j)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[j] - '0');
      scan.exponent = text[i + 1] == '-' ? -exponent : exponent;
      i = j;
    }
  }
  scan.end = i;
  return scan;
}

bool WholeInteger(std::string_view text) {
  return !text.empty() && ScanInteger(text) == text.size();
}

bool WholeReal(std::string_view text) { return !text.empty() && ScanReal(text).end == text.size(); }

std::vector<std::string_view> ToneListTokens(std::string_view text, std::size_t most) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (tokens.size() < most) {
    at = text.find_first_not_of(kToneSeparators, at);
    if (at == std::string_view::npos) break;
    std::size_t end = text.find_first_of(kToneSeparators, at);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
  return tokens;
}

}  // namespace larkbeam::record
