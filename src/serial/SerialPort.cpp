#include "serial/SerialPort.h"
namespace larkbeam {
SerialPort::SerialPort(SerialDriver& driver) : driver_(driver) {}
void SerialPort::SetPortName(const std::string& portName) { name = portName; }
bool SerialPort::Open() { return true; }
std::int32_t SerialPort::Write(const std::uint8_t*, std::int32_t, std::uint32_t) { return 0; }
void SerialPort::Drain(const std::function<void(std::uint8_t)>&) {}
void SerialPort::Close() {}
bool SerialPort::Probe(const std::string&) { return false; }
}  // namespace larkbeam
