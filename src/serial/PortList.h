// Which serial ports this machine has, for the command-line `ports` listing.
// Linux: /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* that can be opened, with
// their stable /dev/serial/by-id name where the system provides one.
// Windows: the COM devices the system knows.
#pragma once

#include <string>
#include <vector>

namespace larkbeam {

struct PortInfo {
  std::string name;  // what to hand to SerialPort::SetPortName
  std::string byId;  // a stable alternative name, empty when there is none
};

// In a natural order: ttyS2 before ttyS10, COM2 before COM10.
std::vector<PortInfo> ListSerialPorts();

}  // namespace larkbeam
