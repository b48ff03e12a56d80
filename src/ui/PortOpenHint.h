// Why a port would not open, in the Linux window's words, for the line under
// the status: the status itself keeps the device's fixed text ("Could not
// open Com Port " and the name) whatever the reason, so this line says which
// reason it was.
#pragma once

#include <string>

#include "serial/SerialDriver.h"

namespace larkbeam::ui {

// Empty when there is nothing to add to the status text.
std::string WindowPortOpenHint(OpenFailure failure, const std::string& portName);

}  // namespace larkbeam::ui
