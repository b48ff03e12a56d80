// The seam between SerialPort and the operating system: the handful of plain
// operations a serial port needs. One implementation per platform
// (SerialDriverPosix.cpp, SerialDriverWin32.cpp) and a scripted fake in the
// unit tests. No operation throws; failures are results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace larkbeam {

// The line settings, shaped like the Win32 DCB so that SerialPort can apply the
// same flag-word arithmetic on every platform. Drivers translate to and from
// their own representation.
struct CommState {
  std::uint32_t baudRate = 0;
  std::uint8_t byteSize = 0;
  std::uint8_t parity = 0;    // 0 = none
  std::uint8_t stopBits = 0;  // 0 = one stop bit
  // The DCB bit field as one word: fBinary (bit 0), fParity (1), fOutxCtsFlow (2),
  // fOutxDsrFlow (3), fDtrControl (4-5), fDsrSensitivity (6),
  // fTXContinueOnXoff (7), fOutX (8), fInX (9), fErrorChar (10), fNull (11),
  // fRtsControl (12-13), fAbortOnError (14).
  std::uint32_t flags = 0;
};

struct CommTimeouts {
  std::uint32_t readIntervalTimeout = 0;
  std::uint32_t readTotalTimeoutMultiplier = 0;
  std::uint32_t readTotalTimeoutConstant = 0;
  std::uint32_t writeTotalTimeoutMultiplier = 0;
  std::uint32_t writeTotalTimeoutConstant = 0;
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
  virtual bool GetCommState(Handle handle, CommState& state) = 0;
  virtual bool SetCommState(Handle handle, const CommState& state) = 0;
  virtual bool SetCommTimeouts(Handle handle, const CommTimeouts& timeouts) = 0;
  // Reads one byte, waiting at most the read total time-out for one byte.
  virtual ReadResult ReadByte(Handle handle, std::uint8_t& byte) = 0;
  // Writes one byte within the write total time-out; `written` is 0 or 1.
  // Returns false when the call itself failed.
  virtual bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) = 0;
  virtual bool Close(Handle handle) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // A monotonic clock in milliseconds (bounds a drain that never falls silent).
  virtual std::uint64_t NowMs() = 0;
};

// The driver of the platform this program was built for.
std::unique_ptr<SerialDriver> MakePlatformSerialDriver();

}  // namespace larkbeam
