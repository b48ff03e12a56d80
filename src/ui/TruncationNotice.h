// The message shown when the Morse text or the tone list had to be cut to fit
// the image. The Windows program keeps its text as it has always been, typo
// and trailing blanks included; the other front ends spell it right.
#pragma once

#include <string_view>

namespace larkbeam::ui {

inline constexpr std::string_view kTruncatedCaption = "Text/Tones Truncated";
inline constexpr std::string_view kTruncatedMessageWindows =
    "The Morse Text or Tones are too long and have been tuncated.  ";
inline constexpr std::string_view kTruncatedMessage =
    "The Morse Text or Tones are too long and have been truncated.";

}  // namespace larkbeam::ui
