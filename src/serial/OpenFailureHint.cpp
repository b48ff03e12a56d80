// The hints for a port that would not open.
#include "serial/OpenFailureHint.h"

#include <filesystem>
#include <system_error>

namespace larkbeam {

bool ThereButNoPort(OpenFailure failure, const std::string& portName) {
  // The error_code overload keeps exists from throwing; a path that cannot be checked counts as
  // not there.
  std::error_code error;
  return (failure == OpenFailure::NotFound || failure == OpenFailure::Other) &&
         std::filesystem::exists(portName, error);
}

std::string OpenFailureHint(OpenFailure failure, const std::string& portName) {
  // Checked before the switch, so a NotFound for a path that exists gets this wording instead of
  // "there is no port".
  if (ThereButNoPort(failure, portName)) {
    return portName +
           " exists but is not a serial port that can be opened; 'larkbeam ports' "
           "lists the ports that can be opened";
  }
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
    // None, and Other for a path that is not there, end here with nothing to add.
    default:
      return {};
  }
}

}  // namespace larkbeam
