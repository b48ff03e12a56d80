// Numbers as the dialog shows and reads them: "%d", "%04d" and "%3.3f" on the
// way out, and the typed-number grammar (record/NumberGrammar.h) on the way
// in. "." is the
// decimal point whatever the user's regional settings, so nothing here goes
// through the C library's locale-aware formatting or parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace larkbeam::ui {

// "%d": signed decimal, no leading zeros.
std::string FormatInt(std::int32_t value);
// "%04d": at least four characters, zeros after the sign; longer values in full.
std::string FormatInt04(std::int32_t value);
// "%3.3f": the value widened to double, fixed point, three decimals. Values of
// any magnitude are written in full (FLT_MAX takes 43 characters); a number is
// never cut into a different one.
std::string FormatReal(float value);

// Leading white space, then an integer of the typed-number grammar
// (record/NumberGrammar.h); the rest is ignored. No digits give 0; values
// beyond 32 bits give the nearest limit.
std::int32_t ParseInt(std::string_view text);

// Leading white space, then a real number of the typed-number grammar; the
// rest is ignored. No number gives 0.
// "inf", "nan" and hexadecimal text are not numbers ("0x10" reads as 0). The
// double-precision value becomes the nearest float; a magnitude beyond the
// float range becomes the largest finite float of that sign (never infinity,
// which no image could hold), and one too small for a float becomes zero.
float ParseReal(std::string_view text);

}  // namespace larkbeam::ui
