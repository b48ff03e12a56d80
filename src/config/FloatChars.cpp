// The standard library's conversions where it has them, else exact ones over
// snprintf and strtod.
#include "config/FloatChars.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace larkbeam {

namespace {

// Like std::to_chars, a range that is too short gets nothing written and returns last with
// value_too_large. The text is copied without a terminating zero.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size())
    return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// signbit catches -0.0f too, which gives "-0". For 146.565f, precision 5 gives "1.46565e+02"
// (digits "146565", exponent 2), so fixed "146.565" beats the longer scientific text.
std::string ShortestText(float value) {
  std::string sign;
  if (std::signbit(value)) {
    sign = "-";
    value = -value;
  }
  if (value == 0.0f) return sign + "0";
  // The fewest significant digits that read back as the same float.
  char buffer[64];
  // Nine significant digits always read back as the same float, so the last pass, precision 8,
  // leaves a usable buffer even without a break.
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  // buffer: d[.ddd]e±XX
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::atoi(text.c_str() + e + 1);

  std::string fixed;
  const int count = static_cast<int>(digits.size());
  if (exponent >= 0) {
    // For 100.0f the digits are "1" with exponent 2, so "%.0f" gives "100", which is shorter than
    // "1e+02".
    if (count <= exponent + 1) {
      // Padding the shortest digits with zeros gives as many characters as
      // the integer's own digits, which are closer to the value: those win.
      char whole[64];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
      fixed = whole;
    } else {
      fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<std::size_t>(exponent + 1));
    }
  } else {
    // For 0.001f the digits are "1" with exponent -3, giving "0.001". It ties with "1e-03" at five
    // characters, and the tie goes to fixed.
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string scientific = digits.substr(0, 1);
  // Appended in place: mingw's GCC 12 warns (-Wrestrict) about "." + a temporary.
  if (count > 1) scientific.append(".").append(digits, 1);
  char power[16];
  // The exponent keeps at least two digits and an explicit sign, as in "e+02".
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  scientific += power;
  // A strict comparison, so equal lengths keep the fixed form.
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

// strtod's reading, limited to what from_chars accepts: no leading blanks,
// no '+', no hexadecimal.
template <typename T, typename Parse>
std::from_chars_result ParseWith(const char* first, const char* last, T& value, Parse parse) {
  // A copy, so that strtod finds a terminating zero that [first, last) does not have.
  const std::string text(first, last);
  const std::size_t body = !text.empty() && text[0] == '-' ? 1 : 0;
  // Rejects empty text, a lone '-', a second sign and leading blanks, all of which from_chars
  // refuses and strtod would accept.
  if (text.size() <= body || text[body] == '+' || text[body] == '-' ||
      std::isspace(static_cast<unsigned char>(text[body])))
    return {first, std::errc::invalid_argument};
  std::string number = text;
  // A hexadecimal prefix is cut to its "0" (after any '-'), so strtod stops where from_chars does:
  // "0x1p3" reads as 0, ending at 'x'.
  if (text.size() > body + 1 && text[body] == '0' &&
      (text[body + 1] == 'x' || text[body + 1] == 'X'))
    number = text.substr(0, body + 1);
  // Cleared so that ERANGE can come only from this parse.
  errno = 0;
  char* end = nullptr;
  const T parsed = parse(number.c_str(), &end);
  if (end == number.c_str()) return {first, std::errc::invalid_argument};
  // Maps strtod's end pointer from the copy back into the caller's range.
  const char* ptr = first + (end - number.c_str());
  // On overflow or underflow, value is left unchanged and ptr still points past the number, as
  // from_chars leaves them.
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = parsed;
  return {ptr, std::errc{}};
}

}  // namespace

namespace portable {

std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return Put(first, last, ShortestText(value));
}
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  return Put(first, last, buffer);
}
std::from_chars_result CharsToFloat(const char* first, const char* last, float& value) {
  return ParseWith(first, last, value, [](const char* s, char** e) { return std::strtof(s, e); });
}
std::from_chars_result CharsToDouble(const char* first, const char* last, double& value) {
  return ParseWith(first, last, value, [](const char* s, char** e) { return std::strtod(s, e); });
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)

std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
std::from_chars_result CharsToFloat(const char* first, const char* last, float& value) {
  // chars_format::general takes fixed and scientific forms but not hexadecimal, which is what the
  // portable parser copies.
  return std::from_chars(first, last, value, std::chars_format::general);
}
std::from_chars_result CharsToDouble(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}

#else

// Without the library's floating-point overloads, each call goes to the portable versions over
// snprintf and strtod.
std::to_chars_result FloatToChars(char* first, char* last, float value) {
  return portable::FloatToChars(first, last, value);
}
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision) {
  return portable::FixedToChars(first, last, value, precision);
}
std::from_chars_result CharsToFloat(const char* first, const char* last, float& value) {
  return portable::CharsToFloat(first, last, value);
}
std::from_chars_result CharsToDouble(const char* first, const char* last, double& value) {
  return portable::CharsToDouble(first, last, value);
}

#endif

}  // namespace larkbeam
