// The identification replies of the three generations, apart from the option
// parser so that the page's in-browser beacon answers with the same texts.
#include "sim/SimOptions.h"

namespace larkbeam::sim {

std::string DefaultIdText(int generation) {
  switch (generation) {
    case 1:
      return "Larkbeam v1.3\r\n";
    case 3:
      return "Wenhalt v3.01\r\n";
    default:
      return "Larkbeam2 v2.10\r\n";
  }
}

}  // namespace larkbeam::sim
