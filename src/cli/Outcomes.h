// The status texts that mean an operation succeeded; anything else is a
// failure and ends the command with status 1.
#pragma once

#include <string>
#include <string_view>

#include "config/StatusTexts.h"
#include "files/FileStatusTexts.h"

namespace larkbeam::cli {

using status::kFileLoaded;
using status::kFileSaved;
using status::kReadConfigSuccessful;
inline constexpr std::string_view kVersionReadPrefix = "Version Read : ";
inline constexpr std::string_view kConfigWritten = "Config Written Successfully!";

inline bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace larkbeam::cli
