// Status texts of saving and loading configuration files, shown to the user
// exactly as here.
#pragma once

#include <string_view>

namespace larkbeam::status {

inline constexpr std::string_view kFileSaved = "File Saved";
inline constexpr std::string_view kFileLoaded = "File Loaded";
inline constexpr std::string_view kFailedToOpenFile = "Failed to open file";
inline constexpr std::string_view kFailedToWriteData = "Failed to write data";
inline constexpr std::string_view kFailedToReadData = "Failed to read data";
inline constexpr std::string_view kInvalidFileFormat = "Invalid File Format";

}  // namespace larkbeam::status
