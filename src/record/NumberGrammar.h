// The grammar of numbers as a person types them into the form, and of the
// tone list as typed: the one place that says what a number looks like, for
// reading the form (ui/NumberText.h, ui/ToneListText.h) and for checking that
// a field holds nothing else (ui/WriteCheck.h). "." is the decimal point
// whatever the user's regional settings.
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

// `text` is one number of the kind and nothing else.
bool WholeInteger(std::string_view text);
bool WholeReal(std::string_view text);

// The tone list as typed: numbers separated by blanks, commas, tabs or line
// ends, in any number.
inline constexpr std::string_view kToneSeparators = " ,\r\t\n";
// The list's entries in order, at most `most` of them.
std::vector<std::string_view> ToneListTokens(std::string_view text,
                                             std::size_t most = static_cast<std::size_t>(-1));

// A tone an image holds as it is: 1 to 255 (a 0 ends the list).
constexpr bool IsTone(std::int64_t value) { return value >= 1 && value <= 255; }

}  // namespace larkbeam::record
