// The one way a listed port is named to people, shared by the command-line
// listing and the desktop program's port list.
#include "serial/PortList.h"

namespace larkbeam {

std::string PortLabel(const PortInfo& port) {
  if (port.description.empty()) return port.name;
  return port.name + " \u2014 " + port.description;
}

}  // namespace larkbeam
