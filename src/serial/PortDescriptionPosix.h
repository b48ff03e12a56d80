// What a Linux serial device says it is: the USB product, maker and serial
// number from sysfs, or, where sysfs has none, what its /dev/serial/by-id name
// spells out. The sysfs root is a parameter so that a test can hand in a tree
// of its own.
#pragma once

#include <string>

namespace larkbeam {

struct PortDescription {
  std::string text;   // e.g. "FT232R USB UART (A50285BI)"; empty when nothing is known
  std::string maker;  // e.g. "FTDI"; empty when the device names none
};

// `ttyName` is the device's node name ("ttyUSB0"), `sysDir` the sysfs root
// ("/sys"), `byIdPath` its /dev/serial/by-id link or empty.
PortDescription DescribePort(const std::string& ttyName, const std::string& sysDir,
                             const std::string& byIdPath);

}  // namespace larkbeam
