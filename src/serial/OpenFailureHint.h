// What to tell a person whose port would not open, by the reason the system
// gave: shared by the command-line tool and the desktop program so that both
// say the same.
#pragma once

#include <string>

#include "serial/SerialDriver.h"

namespace larkbeam {

// Empty when there is nothing more useful to say than the status text.
std::string OpenFailureHint(OpenFailure failure, const std::string& portName);

}  // namespace larkbeam
