// Status texts shared between layers. Each is shown to the user exactly as here.
#pragma once

#include <string_view>

namespace larkbeam::status {

inline constexpr std::string_view kReadConfigSuccessful = "Read Config Successful";
inline constexpr std::string_view kCorruptedEeprom = "Corrupted EEPROM";
inline constexpr std::string_view kReadVersionFirst = "Read Version First";

}  // namespace larkbeam::status
