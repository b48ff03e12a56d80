// The hints for a port that would not open.
#include "serial/OpenFailureHint.h"

#include <filesystem>
#include <system_error>

namespace larkbeam {

namespace {

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

std::string OpenFailureHint(OpenFailure failure, const std::string& portName) {
  // A path that is there but no serial port (a plain file, a device without
  // a driver) fails as missing or as not configurable; saying "there is no
  // port" would send the user looking for the wrong thing.
  if ((failure == OpenFailure::NotFound || failure == OpenFailure::Other) && PathExists(portName)) {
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
    default:
      return {};
  }
}

}  // namespace larkbeam
