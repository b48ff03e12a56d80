// The serial driver on Windows: the Win32 communications calls, one byte per
// ReadFile and WriteFile, timed by the beacon's COMMTIMEOUTS. Configuring a
// port is GetCommState, the DCB fields the beacon needs, SetCommState and
// SetCommTimeouts, in that order; every other DCB field (fBinary, fParity,
// fTXContinueOnXoff, fErrorChar, fNull, fAbortOnError, the flow-control limits
// and special characters) goes back as GetCommState reported it.
#include <windows.h>

#include <string>

#include "serial/ProtocolConstants.h"
#include "serial/SerialDriver.h"

namespace larkbeam {

namespace {

HANDLE ToHandle(SerialDriver::Handle h) { return reinterpret_cast<HANDLE>(h); }

// Windows resolves the bare names COM1..COM9 only; COM10 and up open only in
// the device namespace. A bare "COMn" is therefore given the "\\.\" prefix
// here; every other name (one that already has it, or any other device) goes
// to the system as it is.
std::string SystemName(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0 ||
      name.find_first_not_of("0123456789", 3) != std::string::npos) {
    return name;
  }
  return "\\\\.\\" + name;
}

class Win32SerialDriver final : public SerialDriver {
 public:
  Handle Open(const std::string& name) override {
    lastFailure_ = OpenFailure::None;
    // No sharing: a port another program holds fails like a missing one.
    const HANDLE h = CreateFileA(SystemName(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
          lastFailure_ = OpenFailure::NotFound;
          break;
        case ERROR_ACCESS_DENIED:  // what Windows reports for a port in use
        case ERROR_SHARING_VIOLATION:
          lastFailure_ = OpenFailure::Busy;
          break;
        default:
          lastFailure_ = OpenFailure::Other;
          break;
      }
      return kInvalidHandle;
    }
    return reinterpret_cast<Handle>(h);
  }

  OpenFailure LastOpenFailure() const override { return lastFailure_; }

  ConfigureResult ConfigureForBeacon(Handle handle, std::uint32_t baudRate) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(ToHandle(handle), &dcb)) return ConfigureResult::ReadSettingsFailed;
    dcb.BaudRate = baudRate;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // No hardware flow control, DSR ignored, no XON/XOFF; DTR and RTS on.
    // In the flag word: the bits of mask 0x236c cleared, those of 0x1010 set.
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!::SetCommState(ToHandle(handle), &dcb)) return ConfigureResult::ApplySettingsFailed;

    // Every read and write moves one byte, so the totals come to 103 ms for a
    // read and 302 ms for a write; the interval never comes into play.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = protocol::kReadIntervalTimeoutMs;
    timeouts.ReadTotalTimeoutMultiplier = protocol::kReadTimeoutPerByteMs;
    timeouts.ReadTotalTimeoutConstant = protocol::kReadTimeoutConstantMs;
    timeouts.WriteTotalTimeoutMultiplier = protocol::kWriteTimeoutPerByteMs;
    timeouts.WriteTotalTimeoutConstant = protocol::kWriteTimeoutConstantMs;
    if (!::SetCommTimeouts(ToHandle(handle), &timeouts)) {
      return ConfigureResult::ApplyTimeoutsFailed;
    }
    return ConfigureResult::Ok;
  }

  ReadResult ReadByte(Handle handle, std::uint8_t& byte) override {
    DWORD got = 0;
    if (!ReadFile(ToHandle(handle), &byte, 1, &got, nullptr)) return ReadResult::Error;
    return got == 0 ? ReadResult::TimedOut : ReadResult::Byte;
  }

  bool WriteByte(Handle handle, std::uint8_t byte, std::uint32_t& written) override {
    DWORD n = 0;
    const BOOL ok = WriteFile(ToHandle(handle), &byte, 1, &n, nullptr);
    written = n;
    return ok != 0;
  }

  bool Close(Handle handle) override { return CloseHandle(ToHandle(handle)) != 0; }

  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }

  std::uint64_t NowMs() override { return GetTickCount64(); }

 private:
  OpenFailure lastFailure_ = OpenFailure::None;
};

}  // namespace

std::unique_ptr<SerialDriver> MakePlatformSerialDriver() {
  return std::make_unique<Win32SerialDriver>();
}

}  // namespace larkbeam
