// The dialog's own texts that every front end shows the same: the window
// title (with the dialog's version) and the name of the file type. The
// Windows resource file and the page's HTML carry their own copies, which the
// tests compare with these.
#pragma once

#include <string>
#include <string_view>

#include "files/ConfigFile.h"

namespace larkbeam::ui {

inline constexpr std::string_view kWindowTitle = "Larkbeam Config v1.97";
inline constexpr std::string_view kFileTypeName = "Larkbeam Files";

// "Larkbeam Files (*.lb1)": the file type as a file dialog names it.
inline std::string FileTypeFilter() {
  std::string filter(kFileTypeName);
  filter.append(" (*.").append(kConfigFileExtension).append(")");
  return filter;
}

}  // namespace larkbeam::ui
