// The grammar of numbers as a person types them into the form, and of the
// tone list as typed: the one place that says what a number looks like and
// what value it reads as, for reading the form (ui/FormTransfer.h) and for
// checking that a field holds nothing else (ui/FormWriteWords.h). "." is the
// decimal point whatever the user's regional settings, so nothing here goes
// through the C library's locale-aware parsing.
//   integer: an optional sign, decimal digits;
//   real:    an optional sign, digits with an optional "." and fraction (a
//            digit at least in all), an optional exponent "e"/"E" with an
//            optional sign and at least one digit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace larkbeam::record {

// Where the longest integer that starts at `at` ends; `at` when none does.
std::size_t ScanInteger(std::string_view text, std::size_t at = 0);

// The longest real number that starts at `at`.
struct RealScan {
  std::size_t end = 0;         // where it ends; `at` when there is none
  std::size_t digitsAt = 0;    // where its digits start (after the sign)
  std::size_t intDigits = 0;   // digits before the "."
  std::size_t fracDigits = 0;  // digits after it
  std::int64_t exponent = 0;   // capped at a billion either way
  bool negative = false;
};
RealScan ScanReal(std::string_view text, std::size_t at = 0);

// The blanks a typed number may have around it.
inline constexpr std::string_view kBlanks = " \t\n\v\f\r";
std::string_view TrimBlanks(std::string_view text);

// `text` is one number of the kind and nothing else.
bool WholeInteger(std::string_view text);
bool WholeReal(std::string_view text);

// Leading blanks, then an integer; the rest is ignored. No digits give 0;
// values beyond 32 bits give the nearest limit.
std::int32_t TypedInteger(std::string_view text);

// Leading blanks, then a real number; the rest is ignored. No number gives
// 0. "inf", "nan" and hexadecimal text are not numbers ("0x10" reads as 0).
// The double-precision value becomes the nearest float; a magnitude beyond
// the float range becomes the largest finite float of that sign (never
// infinity, which no image could hold), and one too small for a float
// becomes zero.
float TypedReal(std::string_view text);

// The tone list as typed: numbers separated by blanks, commas, tabs or line
// ends, in any number.
inline constexpr std::string_view kToneSeparators = " ,\r\t\n";
// The list's entries in order, at most `most` of them.
std::vector<std::string_view> ToneListTokens(std::string_view text,
                                             std::size_t most = static_cast<std::size_t>(-1));

// Every entry of a typed tone list as its integer (TypedInteger), as typed:
// not cut to a tone and not limited to the entries a list holds.
std::vector<std::int32_t> TypedTones(std::string_view text);

// A tone an image holds as it is: 1 to 255 (a 0 ends the list).
constexpr bool IsTone(std::int64_t value) { return value >= 1 && value <= 255; }

}  // namespace larkbeam::record
