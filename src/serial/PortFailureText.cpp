// The words for a port's failure messages (see PortFailureText.h).
#include "serial/PortFailureText.h"

namespace larkbeam {

std::string PortFailureText(const std::string& lastError) {
  if (lastError.starts_with("Write: Failed"))
    return "writing to it failed (was it unplugged, or did the device go?)";
  if (lastError.starts_with("Read: Failed"))
    return "reading from it failed (was it unplugged, or did the device go?)";
  // A transfer reopens the port for each command: a closed port is one that
  // would not open again.
  if (lastError.ends_with("ComPort Invalid") || lastError.starts_with("Could not open Com Port"))
    return "it could not be opened again (was it unplugged?)";
  return lastError;
}

std::string PortLostText(const std::string& portName, const std::string& lastError) {
  return "the port " + portName + " was lost: " + PortFailureText(lastError);
}

std::string LineBusyText(const std::string& portName) {
  return "the line on " + portName +
         " does not fall silent: another program or device is talking on it";
}

}  // namespace larkbeam
