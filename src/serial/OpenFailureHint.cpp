// The hints for a port that would not open.
#include "serial/OpenFailureHint.h"

namespace larkbeam {

std::string OpenFailureHint(OpenFailure failure, const std::string& portName) {
  switch (failure) {
    case OpenFailure::PermissionDenied:
      return "permission denied on " + portName +
             "; this user is probably not in the 'dialout' group (sudo usermod -aG dialout "
             "$USER, then log in again)";
    case OpenFailure::Busy:
      return portName + " is in use by another program";
    case OpenFailure::NotFound:
      return "there is no port " + portName +
             "; 'larkbeam ports' lists the ports that can be opened";
    default:
      return {};
  }
}

}  // namespace larkbeam
