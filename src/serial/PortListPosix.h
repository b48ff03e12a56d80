// The POSIX port listing with its device and sysfs directories as
// parameters, so that a test can point it at trees of its own.
#pragma once

#include <string>
#include <vector>

#include "serial/PortList.h"

namespace larkbeam {

// Lists the ports under `devDir`, their by-id names from
// `devDir`/serial/by-id, and what they are from the sysfs tree at `sysDir`.
std::vector<PortInfo> ListSerialPortsIn(const std::string& devDir, const std::string& sysDir);

}  // namespace larkbeam
