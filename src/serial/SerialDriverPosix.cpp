#include "serial/SerialDriver.h"
namespace larkbeam {
std::unique_ptr<SerialDriver> MakePlatformSerialDriver() { return nullptr; }
}  // namespace larkbeam
