// The system's part of reading an input file (InputFile.h), one file for each
// platform: what the path names is opened and read. The checks that do not
// depend on the system come first, in InputFile.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace larkbeam {

// As ReadInputFile, for a path already checked; `bytes` is empty.
bool ReadSystemFile(const std::string& path, std::size_t limit, std::string& bytes,
                    std::string& error);

}  // namespace larkbeam
