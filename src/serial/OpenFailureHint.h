// What to tell a person whose port would not open, by the reason the system
// gave: shared by the command-line tool and the desktop program so that both
// say the same.
#pragma once

#include <string>

#include "serial/SerialDriver.h"

namespace larkbeam {

// A path that is there but no serial port (a plain file, a device without a
// driver) fails as missing or as not configurable; saying "there is no port"
// would send the user looking for the wrong thing.
bool ThereButNoPort(OpenFailure failure, const std::string& portName);

// Empty when there is nothing more useful to say than the status text.
std::string OpenFailureHint(OpenFailure failure, const std::string& portName);

}  // namespace larkbeam
