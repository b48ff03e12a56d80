// How an encoder tells the user that the Morse text or the tone list was cut to
// fit the image. Each front end installs its own: the dialog shows a modal
// message box, the command-line tool prints a warning. The call returns once
// the user has seen it (for a message box: after it was closed).
#pragma once

#include <functional>
#include <string_view>

namespace larkbeam {

inline constexpr std::string_view kTruncatedCaption = "Text/Tones Truncated";
inline constexpr std::string_view kTruncatedMessage =
    "The Morse Text or Tones are too long and have been tuncated.  ";

using TruncationNotice = std::function<void(std::string_view caption, std::string_view message)>;

// Replaces the notice; an empty function silences it. The default is silent.
void SetTruncationNotice(TruncationNotice notice);

// Called by the encoders.
void ShowTruncationNotice();

}  // namespace larkbeam
