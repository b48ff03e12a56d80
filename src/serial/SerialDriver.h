// The seam between SerialPort and the operating system: the handful of plain
// operations a serial port needs. One implementation per platform
// (SerialDriverPosix.cpp, SerialDriverWin32.cpp) and a scripted fake in the
// unit tests. No operation throws; failures are results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace larkbeam {

// How configuring a port for the beacon went. Each failure names the step
// that failed, so that SerialPort can report it in its own words.
enum class ConfigureResult {
  Ok,
  ReadSettingsFailed,   // the port's current settings could not be read
  ApplySettingsFailed,  // the line settings were refused
  ApplyTimeoutsFailed,  // the read and write time-outs were refused
};

// Why an open failed, beyond the fixed message: lets a front end add a hint.
enum class OpenFailure { None, NotFound, PermissionDenied, Busy, Other };

enum class ReadResult { Byte, TimedOut, Error };

class SerialDriver {
 public:
  using Handle = std::intptr_t;
  static constexpr Handle kInvalidHandle = -1;

  virtual ~SerialDriver() = default;

  // Opens the named port for reading and writing, exclusively, blocking I/O.
  // Returns kInvalidHandle on failure (see LastOpenFailure).
  virtual Handle Open(const std::string& name) = 0;
  virtual OpenFailure LastOpenFailure() const = 0;
  // Why the last Open failed, in words, for the end of the port's message:
  // "Could not open Com Port /dev/ttyUSB0 (busy: another program has it
  // open)". Empty keeps the fixed message alone, as the Windows program
  // shows it.
  virtual std::string OpenFailureReason() const { return {}; }
  // Sets the open port up for the beacon: `baudRate`, 8 data bits, no parity,
  // one stop bit, DTR and RTS asserted for as long as the port is open, no
  // hardware (CTS, DSR) or software (XON/XOFF) flow control, received bytes
  // accepted whatever the DSR line says; and the time-outs of
  // ProtocolConstants.h for one-byte reads and writes. Every other setting of
  // the port stays as the driver found it. On a failure the port stays open
  // with the settings only partly applied.
  virtual ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) = 0;
  // The last failed ConfigureForBeacon in this platform's own terms ("Open:
  // ..."), for the user; empty keeps SerialPort's texts, which name the
  // Windows calls.
  virtual std::string ConfigureFailureText() const { return {}; }
  // Reads one byte, waiting at most the read time-out for it.
  virtual ReadResult ReadByte(Handle handle, std::uint8_t& byte) = 0;
  // Writes one byte within the write time-out; `written` is 0 or 1.
  // Returns false when the call itself failed.
  virtual bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) = 0;
  // Closes the port; false when the system reported an error. A stale handle
  // (one whose close failed) must never reach a descriptor the system has
  // since handed out again: the POSIX driver forgets a descriptor before
  // closing it, because Linux releases it whatever close reports.
  virtual bool Close(Handle handle) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // A monotonic clock in milliseconds (bounds a drain that never falls silent).
  virtual std::uint64_t NowMs() = 0;
};

// The driver of the platform this program was built for.
std::unique_ptr<SerialDriver> MakePlatformSerialDriver();

}  // namespace larkbeam
