// The window's hint for a port that would not open.
#include "ui/PortOpenHint.h"

#include <filesystem>
#include <system_error>

namespace larkbeam::ui {

namespace {

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

std::string WindowPortOpenHint(OpenFailure failure, const std::string& portName) {
  // A path that is there but no serial port (a plain file, a device without
  // a driver) fails as missing or as not configurable; "there is no port"
  // would send the user looking for the wrong thing.
  const bool notFound = failure == OpenFailure::NotFound;
  if ((notFound || failure == OpenFailure::Other) && PathExists(portName))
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
