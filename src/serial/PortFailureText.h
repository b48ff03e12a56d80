// What a port's failure message means, in words for a person: the fixed
// messages of SerialPort ("Write: Failed 2") name steps of the program, not
// what happened to the port.
#pragma once

#include <string>

namespace larkbeam {

// "writing to it failed" for "Write: Failed 1" and "Write: Failed 2",
// "reading from it failed" for "Read: Failed 1", "it could not be opened
// again" for "... ComPort Invalid" and a failed open; any other message as
// it is.
std::string PortFailureText(const std::string& lastError);

// "the port NAME was lost: " and the words for `lastError`.
std::string PortLostText(const std::string& portName, const std::string& lastError);
// A port whose line never falls silent.
std::string LineBusyText(const std::string& portName);

}  // namespace larkbeam
