// Which serial ports this machine has, for the command-line `ports` listing
// and the Linux desktop program's port list.
// Linux: /dev/ttyS*, /dev/ttyUSB* and /dev/ttyACM* that can be opened, with
// their stable /dev/serial/by-id name where the system provides one and what
// the device says it is (USB product and serial number).
// Windows: the COM devices the system knows.
#pragma once

#include <string>
#include <vector>

namespace larkbeam {

struct PortInfo {
  std::string name;  // what to hand to SerialPort::SetPortName
  std::string byId;  // a stable alternative name, empty when there is none
  // What the device is, e.g. "FT232R USB UART (A50285BI)"; empty when unknown.
  std::string description;
  // The maker, when the device names one.
  std::string maker;
};

// How a port is shown to people: "/dev/ttyUSB0 — FT232R USB UART (A50285BI)",
// or the bare name when there is no description.
std::string PortLabel(const PortInfo& port);

// In a natural order: ttyS2 before ttyS10, COM2 before COM10.
std::vector<PortInfo> ListSerialPorts();

}  // namespace larkbeam
