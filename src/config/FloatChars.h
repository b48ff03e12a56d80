// Floating-point numbers to and from text, as std::to_chars and
// std::from_chars do them. Standard libraries without the floating-point
// overloads (the browser build's libc++) get an equivalent built on the C
// library's exact printf and strtod, so every front end writes and reads the
// same texts.
#pragma once

#include <charconv>

namespace larkbeam {

// The shortest text that reads back as `value` (fixed or scientific,
// whichever is shorter; fixed on a tie), as std::to_chars(first, last, value).
std::to_chars_result FloatToChars(char* first, char* last, float value);
// `value` in fixed notation with `precision` decimals.
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision);
// std::from_chars with chars_format::general.
std::from_chars_result CharsToFloat(const char* first, const char* last, float& value);
std::from_chars_result CharsToDouble(const char* first, const char* last, double& value);

// The equivalents over the C library, always built so that the native tests
// hold them to the standard library's results.
namespace portable {
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::to_chars_result FixedToChars(char* first, char* last, double value, int precision);
std::from_chars_result CharsToFloat(const char* first, const char* last, float& value);
std::from_chars_result CharsToDouble(const char* first, const char* last, double& value);
}  // namespace portable

}  // namespace larkbeam
