// Numbers as the dialog shows them: "%d", "%04d" and "%3.3f" ("." the
// decimal point whatever the user's regional settings, so nothing here goes
// through the C library's locale-aware formatting). They read back by the
// typed-number grammar (record/NumberGrammar.h).
#pragma once

#include <cstdint>
#include <string>

namespace larkbeam::ui {

// "%d": signed decimal, no leading zeros.
std::string FormatInt(std::int32_t value);
// "%04d": at least four characters, zeros after the sign; longer values in full.
std::string FormatInt04(std::int32_t value);
// "%3.3f": the value widened to double, fixed point, three decimals. Values of
// any magnitude are written in full (FLT_MAX takes 43 characters); a number is
// never cut into a different one.
std::string FormatReal(float value);

}  // namespace larkbeam::ui
