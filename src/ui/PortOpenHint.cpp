// The window's hint for a port that would not open.
#include "ui/PortOpenHint.h"

#include "serial/OpenFailureHint.h"

namespace larkbeam::ui {

std::string WindowPortOpenHint(OpenFailure failure, const std::string& portName) {
  if (ThereButNoPort(failure, portName))
    return portName + " exists but is not a serial port that can be opened";
  switch (failure) {
    case OpenFailure::NotFound:
      return "There is no port " + portName +
             ": is the adapter plugged in? The port list shows the ports there are now";
    case OpenFailure::PermissionDenied:
      return "Permission denied on " + portName +
             ": this user is probably not in the 'dialout' group (sudo usermod -aG dialout "
             "$USER, then log in again)";
    case OpenFailure::Busy:
      return portName + " is in use by another program";
    default:
      return {};
  }
}

}  // namespace larkbeam::ui
