// The POSIX port listing with its device directory as a parameter, so that a
// test can point it at a directory of its own.
#pragma once

#include <string>
#include <vector>

#include "serial/PortList.h"

namespace larkbeam {

// Lists the ports under `devDir`, and their by-id names from
// `devDir`/serial/by-id.
std::vector<PortInfo> ListSerialPortsIn(const std::string& devDir);

}  // namespace larkbeam
