// A text a command is given (JSON: a configuration, a plan, a report), from a
// file or from a stream standing for "-": bounded as files are, so that
// /dev/zero cannot fill the memory, and with a UTF-8 byte-order mark taken
// off its start (some editors put one at the start of every UTF-8 file).
#pragma once

#include <istream>
#include <string>

namespace larkbeam {

// The text of the file `path`, or of `in` for "-". False with a message
// naming the path ("stdin" for "-").
bool ReadTextInput(const std::string& path, std::istream& in, std::string& text,
                   std::string& error);

}  // namespace larkbeam
